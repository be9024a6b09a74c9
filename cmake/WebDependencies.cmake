# What the browser build links in place of the desktop's libraries. No emscripten port is fetched:
# TinyXML is compiled from Debian's source package, stb is Debian's header-only package, copied into the
# build's own include folder (the host's /usr/include would bring in the host's C library headers).
# scripts/deps.sh web fetches and unpacks the source; scripts/web.sh passes where it lies.

set(MIREFIN_TINYXML_SOURCE "" CACHE PATH "Debian's tinyxml source, unpacked (scripts/deps.sh web)")
set(MIREFIN_STB_HEADERS "/usr/include/stb" CACHE PATH "Debian's libstb-dev headers")

if(NOT EXISTS "${MIREFIN_TINYXML_SOURCE}/tinyxml.h")
  message(FATAL_ERROR "MIREFIN_TINYXML_SOURCE (\"${MIREFIN_TINYXML_SOURCE}\") holds no tinyxml.h: "
                      "run scripts/deps.sh web, then build with scripts/web.sh")
endif()
foreach(header stb_image.h stb_image_write.h)
  if(NOT EXISTS "${MIREFIN_STB_HEADERS}/${header}")
    message(FATAL_ERROR "no ${header} in MIREFIN_STB_HEADERS (\"${MIREFIN_STB_HEADERS}\"): run scripts/deps.sh web")
  endif()
endforeach()

# The C++ library lacks from_chars and to_chars for floating point; a stand-in with the standard's contract goes ahead
# of every C++ file.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/web/FloatCharConv.h>")

# The engine links Threads::Threads; the page runs one thread (the timers run on the frames), so it
# stands for nothing here.
add_library(Threads::Threads INTERFACE IMPORTED)

# The same files and definition as Debian's libtinyxml (its patches applied by dpkg-source).
add_library(mirefin_tinyxml STATIC ${MIREFIN_TINYXML_SOURCE}/tinyxml.cpp ${MIREFIN_TINYXML_SOURCE}/tinyxmlparser.cpp
  ${MIREFIN_TINYXML_SOURCE}/tinyxmlerror.cpp)
target_compile_definitions(mirefin_tinyxml PUBLIC TIXML_USE_STL)
target_compile_options(mirefin_tinyxml PRIVATE -w)  # not our code
set(tinyxml_include ${CMAKE_BINARY_DIR}/web-include/tinyxml)
file(MAKE_DIRECTORY ${tinyxml_include})
file(COPY ${MIREFIN_TINYXML_SOURCE}/tinyxml.h ${MIREFIN_TINYXML_SOURCE}/tinystr.h DESTINATION ${tinyxml_include})
target_include_directories(mirefin_tinyxml SYSTEM PUBLIC ${tinyxml_include})
# The name the game's libraries link on the desktop.
add_library(PkgConfig::TINYXML ALIAS mirefin_tinyxml)

set(MIREFIN_WEB_STB_INCLUDE ${CMAKE_BINARY_DIR}/web-include/stb)
file(MAKE_DIRECTORY ${MIREFIN_WEB_STB_INCLUDE}/stb)
file(COPY ${MIREFIN_STB_HEADERS}/stb_image.h ${MIREFIN_STB_HEADERS}/stb_image_write.h
  DESTINATION ${MIREFIN_WEB_STB_INCLUDE}/stb)
