# SPDX-License-Identifier: MIT
# A Markdown page as the Debian package installs it: each link to LICENSE
# (or ../LICENSE) leads to the package's copyright file instead, which holds
# the same licence.
#
#   cmake -DINPUT=page.md -DOUTPUT=installed/page.md -P cmake/licence_links.cmake
file(READ "${INPUT}" text)
string(REGEX REPLACE "\\]\\(((\\.\\./)*)LICENSE\\)" "](\\1copyright)" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
