# Installs the build into a scratch DESTDIR with the prefix /usr, checks that every file is where a Debian
# desktop looks for it, then runs the installed binary headless: it must find its package from its own
# place (the tree is not at /usr, so nothing else could lead it there).
# -DBUILD=<build tree> -DSCRATCH=<scratch dir> -DAPP_ID=<id> -DBINDIR=<bin folder> -DICON_SIZES=<list> [-DDESKTOP_FILE_VALIDATE=..] [-DAPPSTREAMCLI=..]
file(REMOVE_RECURSE ${SCRATCH})
set(root ${SCRATCH}/root)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${root} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${out}")
endif()

set(expected
  usr/${BINDIR}/mirefin
  usr/share/mirefin/config.ini
  usr/share/applications/${APP_ID}.desktop
  usr/share/metainfo/${APP_ID}.metainfo.xml
  usr/share/man/man6/mirefin.6.gz
  usr/share/doc/mirefin/copyright
  usr/share/doc/mirefin/changelog.gz)
foreach(size ${ICON_SIZES})
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
set(missing "")
foreach(f ${expected})
  if(NOT EXISTS ${root}/${f})
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
# Nothing else lands outside these folders (no test, library or header).
file(GLOB_RECURSE all RELATIVE ${root} ${root}/*)
foreach(f ${all})
  if(NOT f MATCHES "^usr/(${BINDIR}/mirefin|share/(mirefin|applications|metainfo|icons/hicolor|man/man6|doc/mirefin)/)")
    message(FATAL_ERROR "installed where nothing should be: ${f}")
  endif()
endforeach()
# A package of the build tree beside the binary would hide the installed one.
file(READ ${BUILD}/package/config.ini built)
file(READ ${root}/usr/share/mirefin/config.ini installed)
if(NOT built STREQUAL installed)
  message(FATAL_ERROR "the installed package is not the built one")
endif()

# The validators Debian's desktop uses, when they are installed.
function(validate)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}:\n${out}")
  endif()
endfunction()
if(DESKTOP_FILE_VALIDATE)
  validate(${DESKTOP_FILE_VALIDATE} ${root}/usr/share/applications/${APP_ID}.desktop)
endif()
if(APPSTREAMCLI)
  validate(${APPSTREAMCLI} validate --no-net ${root}/usr/share/metainfo/${APP_ID}.metainfo.xml)
endif()

# The installed binary, started as a newcomer would (no package variable), headless on a tiny script.
file(MAKE_DIRECTORY ${SCRATCH}/data ${SCRATCH}/out)
file(WRITE ${SCRATCH}/play.txt "wait 1\nshot title\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MIREFIN_PACKAGE_DIR --unset=MIREFIN_BACKEND
                        SDL_AUDIODRIVER=dummy
                        ${root}/usr/${BINDIR}/mirefin --headless --script ${SCRATCH}/play.txt --window 160x240
                        --data-dir ${SCRATCH}/data --out-dir ${SCRATCH}/out
                        --odds-server http://127.0.0.1:1 --time-server http://127.0.0.1:1 --stats-server http://127.0.0.1:1
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 60)
if(NOT status EQUAL 0 OR NOT EXISTS ${SCRATCH}/out/title.png)
  message(FATAL_ERROR "the installed binary did not run on its package (status ${status}):\n${out}")
endif()
file(REMOVE_RECURSE ${SCRATCH})
