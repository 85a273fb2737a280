# SPDX-License-Identifier: MIT
# Lays out the site from the module and web/site/, run by the build after the
# module and again by the browser tests over a changed module:
#
#   cmake -DSETTINGS=build/web-wasm/web/site-settings.cmake [-DNAME=VALUE...] -P web/site.cmake
#
# SETTINGS (written by web/CMakeLists.txt) gives what is not given: SOURCE_DIR
# (web/site), ICON, MODULE_DIR (each page's module, MODULE.js and MODULE.wasm,
# as emscripten wrote them), OUT_DIR, LIST_FILE, PAGES
# (PAGE=SCRIPT=MODULE,...), VERSION, FINGERPRINT and CONTENT_SECURITY_POLICY
# (every page's).
#
# Every file but the pages and sw.js gets a name of its content,
# NAME.<8 hexadecimal digits of its SHA-256>.EXT: a module's glue names its
# .wasm so, each page's script names its module's glue and shared.js, each
# page names its script, shared.js, the style and the icon. A page and the files it names are so one build: a
# host or a cache can hold several builds side by side, and a page never
# loads another build's file. The build's name is the digest of all of them;
# the service worker keeps the build's files in a cache of that name.
# builds.json lists the builds the folder has served, this one alone: its
# name, version, bank's fingerprint and the module each page loads;
# scripts/publish-web adds the earlier ones of a host's folder. OUT_DIR is
# made anew, and LIST_FILE lists its files, one a line.
cmake_minimum_required(VERSION 3.21)
include("${SETTINGS}")

file(REMOVE_RECURSE "${OUT_DIR}")
file(MAKE_DIRECTORY "${OUT_DIR}")
set(_named "")

# How many hexadecimal digits of the SHA-256 name a file, and the pattern of
# such a name as the pages' scripts and the service worker find it
# (@NAMED_BY_CONTENT@, the digits its first group).
set(_digits 8)
set(NAMED_BY_CONTENT "\\.([0-9a-f]{${_digits}})\\.[a-z]+$")

# Writes `content` as OUT_DIR/STEM.<digest>.EXT and gives that name in `out`.
function(_site_write_named stem ext content out)
    string(SHA256 digest "${content}")
    string(SUBSTRING "${digest}" 0 ${_digits} digest)
    set(name "${stem}.${digest}.${ext}")
    file(WRITE "${OUT_DIR}/${name}" "${content}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

# The same for a file whose bytes CMake's strings may not hold (the .wasm).
function(_site_copy_named file stem ext out)
    file(SHA256 "${file}" digest)
    string(SUBSTRING "${digest}" 0 ${_digits} digest)
    set(name "${stem}.${digest}.${ext}")
    file(COPY_FILE "${file}" "${OUT_DIR}/${name}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(_site_replace_once text from to out)
    string(FIND "${text}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "site.cmake: \"${from}\" is not where it should be")
    endif()
    string(REPLACE "${from}" "${to}" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A module: emscripten's glue finds its .wasm by that name beside itself.
# Gives the glue's name and the .wasm's, in that order, in `out`.
function(_site_lay_out_module module out)
    _site_copy_named("${MODULE_DIR}/${module}.wasm" "${module}" wasm wasm_name)
    file(READ "${MODULE_DIR}/${module}.js" glue)
    _site_replace_once("${glue}" "\"${module}.wasm\"" "\"${wasm_name}\"" glue)
    _site_write_named("${module}" js "${glue}" glue_name)
    set(_named ${_named} "${wasm_name}" "${glue_name}" PARENT_SCOPE)
    set(${out} "${glue_name};${wasm_name}" PARENT_SCOPE)
endfunction()

_site_copy_named("${ICON}" icon svg ICON_FILE)
file(READ "${SOURCE_DIR}/style.css" style)
_site_write_named(style css "${style}" STYLE)
file(READ "${SOURCE_DIR}/shared.js" shared)
string(CONFIGURE "${shared}" shared @ONLY)
_site_write_named(shared js "${shared}" SHARED_SCRIPT)
list(APPEND _named "${ICON_FILE}" "${STYLE}" "${SHARED_SCRIPT}")

set(KERVISTEST_VERSION "${VERSION}")
set(BANK_FINGERPRINT "${FINGERPRINT}")
string(REPLACE "," ";" PAGES "${PAGES}")
set(_pages "")
set(_page_texts "")
set(_page_files "")
set(_page_modules "")
foreach(entry IN LISTS PAGES)
    string(REPLACE "=" ";" entry "${entry}")
    list(GET entry 0 page)
    list(GET entry 1 script)
    list(GET entry 2 module)
    if(NOT DEFINED "_module_${module}")
        _site_lay_out_module("${module}" "_module_${module}")
    endif()
    list(GET "_module_${module}" 0 RULES_MODULE)
    list(APPEND _page_modules "\"${page}\": \"${RULES_MODULE}\"")
    file(READ "${SOURCE_DIR}/${script}" script_text)
    string(CONFIGURE "${script_text}" script_text @ONLY)
    get_filename_component(stem "${script}" NAME_WLE)
    _site_write_named("${stem}" js "${script_text}" SCRIPT)
    list(APPEND _named "${SCRIPT}")
    # What the page loads, its script first: the service worker keeps them
    # together.
    set(_files_of_page "${SCRIPT}" ${_module_${module}} "${SHARED_SCRIPT}" "${STYLE}" "${ICON_FILE}")
    list(TRANSFORM _files_of_page PREPEND "'")
    list(TRANSFORM _files_of_page APPEND "'")
    list(JOIN _files_of_page ", " _files_of_page)
    list(APPEND _page_files "'${page}': [${_files_of_page}]")
    # @BUILD@ stays until the build's name is known.
    set(BUILD "@BUILD@")
    file(READ "${SOURCE_DIR}/${page}" page_text)
    string(CONFIGURE "${page_text}" page_text @ONLY)
    list(APPEND _pages "${page}")
    string(APPEND _page_texts "${page}\n${page_text}\n")
    set("_page_${page}" "${page_text}")
endforeach()

# The build: the pages as they are and every file they name.
list(JOIN _named "\n" _named_text)
string(SHA256 BUILD "${_page_texts}${_named_text}")
string(SUBSTRING "${BUILD}" 0 ${_digits} BUILD)
foreach(page IN LISTS _pages)
    string(REPLACE "@BUILD@" "${BUILD}" page_text "${_page_${page}}")
    file(WRITE "${OUT_DIR}/${page}" "${page_text}")
endforeach()

# The service worker: the build's name, its pages, every file it keeps and
# what each page loads.
set(_kept ${_pages} ${_named})
list(TRANSFORM _pages PREPEND "'" OUTPUT_VARIABLE _quoted_pages)
list(TRANSFORM _quoted_pages APPEND "'")
list(JOIN _quoted_pages ", " SITE_PAGES)
list(TRANSFORM _kept PREPEND "'" OUTPUT_VARIABLE _quoted_kept)
list(TRANSFORM _quoted_kept APPEND "'")
list(JOIN _quoted_kept ", " SITE_FILES_KEPT)
list(JOIN _page_files ",\n    " SITE_PAGE_FILES)
configure_file("${SOURCE_DIR}/sw.js" "${OUT_DIR}/sw.js" @ONLY)

list(JOIN _page_modules ", " _page_modules)
file(WRITE "${OUT_DIR}/builds.json"
"{\"builds\": [{\"build\": \"${BUILD}\", \"version\": \"${VERSION}\", \"bank\": \"${FINGERPRINT}\", \"modules\": {${_page_modules}}}]}\n")

set(_all ${_kept} sw.js builds.json)
list(SORT _all)
list(JOIN _all "\n" _list)
file(WRITE "${LIST_FILE}" "${_list}\n")
