# SPDX-License-Identifier: MIT
# Run by cpack after it packs (CPACK_POST_BUILD_SCRIPTS): SHA256SUMS beside the
# packages, in sha256sum's format, so that `sha256sum -c SHA256SUMS` checks
# them and a rebuild of the same commit can be compared with them.
set(_kervistest_sums "")
set(_kervistest_files ${CPACK_PACKAGE_FILES})
list(SORT _kervistest_files)
foreach(_kervistest_file IN LISTS _kervistest_files)
    file(SHA256 ${_kervistest_file} _kervistest_hash)
    get_filename_component(_kervistest_name ${_kervistest_file} NAME)
    string(APPEND _kervistest_sums "${_kervistest_hash}  ${_kervistest_name}\n")
endforeach()
file(WRITE ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS "${_kervistest_sums}")
