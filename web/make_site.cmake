# Assembles the static site: the page's files, the core module, the
# program's icon (as drawn and in the sizes an installed app needs), and the
# service worker with the list of what it keeps for offline use under a
# name that changes whenever any of them does.
#   cmake -DSITE_SOURCE=web/site -DSITE=build/web -DMODULE_DIR=... -DVERSION=3.10.0
#         -DICON=packaging/icons/zt640hn.svg -DRSVG_CONVERT=/usr/bin/rsvg-convert -P make_site.cmake
file(REMOVE_RECURSE ${SITE})
file(MAKE_DIRECTORY ${SITE})
file(GLOB page RELATIVE ${SITE_SOURCE} ${SITE_SOURCE}/*)
list(REMOVE_ITEM page sw.js.in)
foreach(name IN LISTS page)
    file(COPY ${SITE_SOURCE}/${name} DESTINATION ${SITE})
endforeach()
file(COPY ${MODULE_DIR}/core.mjs ${MODULE_DIR}/core.wasm DESTINATION ${SITE})
file(COPY_FILE ${ICON} ${SITE}/icon.svg)
foreach(size 192 512)
    execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${ICON} -o ${SITE}/icon-${size}.png
                    RESULT_VARIABLE drawn)
    if(NOT drawn EQUAL 0)
        message(FATAL_ERROR "rsvg-convert could not draw the ${size}x${size} icon")
    endif()
endforeach()

file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(SORT files)
set(digest "")
set(list "    './',\n")
foreach(name IN LISTS files)
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND digest ${hash})
    string(APPEND list "    './${name}',\n")
endforeach()
string(SHA256 digest "${digest}")
string(SUBSTRING ${digest} 0 12 digest)
set(CACHE_NAME "zt640hn-${VERSION}-${digest}")
set(FILES "${list}")
configure_file(${SITE_SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
