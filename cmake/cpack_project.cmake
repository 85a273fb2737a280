# SPDX-License-Identifier: MIT
# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). The package's
# times are SOURCE_DATE_EPOCH, which CPack's Debian generator gives every file,
# folder and archive member: the time of the commit built, unless the caller
# set one. So two packs of one commit are the same bytes, whenever and wherever
# they are made.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    find_program(_kervistest_git git)
    if(_kervistest_git)
        execute_process(COMMAND ${_kervistest_git} -C ${CPACK_KERVISTEST_SOURCE_DIR}
                                log -1 --format=%ct
                        OUTPUT_VARIABLE _kervistest_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE _kervistest_status ERROR_QUIET)
    endif()
    if(_kervistest_git AND _kervistest_status EQUAL 0 AND _kervistest_epoch MATCHES "^[0-9]+$")
        set(ENV{SOURCE_DATE_EPOCH} ${_kervistest_epoch})
    else()
        message(WARNING "${CPACK_KERVISTEST_SOURCE_DIR} is no git checkout and SOURCE_DATE_EPOCH "
                        "is not set: the package carries the time it is packed")
    endif()
endif()

# CPack gives the .deb's three members the modes the umask leaves: 022 gives
# Debian's 644.
execute_process(COMMAND sh -c umask OUTPUT_VARIABLE _kervistest_umask
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _kervistest_umask MATCHES "^0*22$")
    message(WARNING "The umask is ${_kervistest_umask}: the package's members get other modes "
                    "than under umask 022, and so other bytes")
endif()
