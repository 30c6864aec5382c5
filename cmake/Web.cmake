# The web build: the game compiled by Emscripten, linked against the libraries
# scripts/web.sh builds from Debian's sources into SPIDER_WEB_PREFIX, and packed
# with its data into a site (SPIDER_WEB_SITE_DIR): the page, the manifest, the
# service worker, the WebAssembly module and the data file.
#
# Only the game itself is built here; the tools, tests and benchmarks are native.
# The pictures and sounds come from the native build in SPIDER_WEB_NATIVE_DIR.
set(SPIDER_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the WebAssembly libraries")
set(SPIDER_WEB_NATIVE_DIR "" CACHE PATH "The native build that drew the pictures and sounds")
set(SPIDER_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the site is put together")
# Two modules of the game make the site, linked from the same compiled code:
# with threads (spider.js: the solver's searches on workers; the page must be
# cross-origin isolated) and without (spider-st.js: any page; the searches run in
# slices between frames). Both read the same data file.
if(NOT SPIDER_WEB_PREFIX OR NOT SPIDER_WEB_NATIVE_DIR)
  message(FATAL_ERROR "the web build is made by scripts/web.sh (SPIDER_WEB_PREFIX, SPIDER_WEB_NATIVE_DIR)")
endif()

# Imported targets' headers as plain -I: Emscripten puts its own SDL 1 headers on
# the system path, which must not win over SDL2's.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)

# Code for threads everywhere (the solver's searches run on workers; the same code
# runs in the module without them, on memory that is not shared), C++ exceptions,
# which the game uses to report failures, and tail calls, with which one routine
# hands over to the next (C++20 coroutines).
set(spider_web_flags -pthread -fexceptions -mtail-call)
add_compile_options(${spider_web_flags} -Wall -Wextra -Wno-unused-parameter)
# Headers the web build's older libc++ lacks (web/compat: <coroutine>).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/compat")
add_link_options(-fexceptions -mtail-call)  # -pthread: the threaded module's alone

find_package(SDL2 REQUIRED CONFIG)
# SDL's package asks every link for -pthread: the threaded module asks for it
# itself, the one without threads must not have it.
get_target_property(sdl_links SDL2::SDL2-static INTERFACE_LINK_LIBRARIES)
list(FILTER sdl_links EXCLUDE REGEX "pthread")
set_target_properties(SDL2::SDL2-static PROPERTIES INTERFACE_LINK_LIBRARIES "${sdl_links}")
find_package(SDL2_ttf REQUIRED CONFIG)
# SDL_image reads PNG and JPEG with its own stb_image here, yet its package file
# asks for the targets of libpng and libjpeg: empty ones stand in for them.
foreach(stand_in JPEG::JPEG PNG::PNG)
  if(NOT TARGET ${stand_in})
    add_library(${stand_in} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(box2d REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
add_library(spider_web_sqlite STATIC IMPORTED)
set_target_properties(spider_web_sqlite PROPERTIES IMPORTED_LOCATION "${SPIDER_WEB_PREFIX}/lib/libsqlite3.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SPIDER_WEB_PREFIX}/include")
add_library(spider_web_json INTERFACE)
target_include_directories(spider_web_json INTERFACE "${SPIDER_WEB_PREFIX}/include")

function(spider_sources out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

file(GLOB engine_src CONFIGURE_DEPENDS src/engine/*.cpp)
add_library(spider_engine STATIC ${engine_src})
target_include_directories(spider_engine PUBLIC src)

spider_sources(headless_src src/engine/headless)
add_library(spider_engine_headless STATIC ${headless_src})
target_link_libraries(spider_engine_headless PUBLIC spider_engine)

spider_sources(sdl_src src/engine/sdl)
add_library(spider_engine_sdl STATIC ${sdl_src})
target_link_libraries(spider_engine_sdl PUBLIC spider_engine
  PRIVATE SDL2::SDL2-static SDL2_ttf::SDL2_ttf-static SDL2_image::SDL2_image-static SDL2_mixer::SDL2_mixer-static)

spider_sources(solver_src src/solver)
add_library(spider_solver STATIC ${solver_src})
target_include_directories(spider_solver PUBLIC src)

spider_sources(table_src src/table)
add_library(spider_table STATIC ${table_src})
target_include_directories(spider_table PUBLIC src)
target_link_libraries(spider_table PUBLIC spider_solver)

# The transfers go through the browser's fetch instead of libcurl.
file(GLOB net_src CONFIGURE_DEPENDS src/net/*.cpp)
add_library(spider_net STATIC ${net_src})
target_include_directories(spider_net PUBLIC src)
target_compile_definitions(spider_net PRIVATE SPIDER_NET_FETCH=1)

spider_sources(core_src src/core)
add_library(spider_core STATIC ${core_src})
target_link_libraries(spider_core PUBLIC spider_engine spider_web_json PRIVATE spider_web_sqlite)

# AES-256-CBC, Base64 and random bytes of the cipher: a small implementation of
# the few libcrypto calls the game makes (web/crypto), instead of all of libcrypto.
add_library(spider_web_crypto STATIC web/crypto/WebCrypto.cpp)
target_include_directories(spider_web_crypto PUBLIC web/crypto/include)

set(game_src)
foreach(dir game spider deals progress settings adventure gallery ui sound text services)
  spider_sources(part_src src/${dir})
  list(APPEND game_src ${part_src})
endforeach()
add_library(spider_game STATIC ${game_src})
target_link_libraries(spider_game PUBLIC spider_core spider_net spider_solver spider_table spider_web_crypto fmt::fmt
  PRIVATE box2d::box2d)

file(GLOB app_src CONFIGURE_DEPENDS src/app/*.cpp)
list(FILTER app_src EXCLUDE REGEX ".*/main\\.cpp$")
add_library(spider_app STATIC ${app_src})
target_link_libraries(spider_app PUBLIC spider_game spider_engine_headless)

# ---- the data the page loads: texts, settings, deals, pictures, sounds, font ----
set(web_data "${CMAKE_BINARY_DIR}/data")
set(web_art "${SPIDER_WEB_NATIVE_DIR}/generated/art")
set(web_sounds "${SPIDER_WEB_NATIVE_DIR}/generated/sounds")
set(web_fonts /usr/share/fonts/truetype/dejavu)
add_custom_command(
  OUTPUT "${web_data}/.stamp"
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${web_data}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${web_data}/assets/deals" "${web_data}/generated" "${web_data}/fonts"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${CMAKE_SOURCE_DIR}/assets/config" "${web_data}/assets/config"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${CMAKE_SOURCE_DIR}/assets/localization" "${web_data}/assets/localization"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/assets/deals/backUpDeals.txt" "${web_data}/assets/deals/"
  COMMAND "${SPIDER_WEB_NATIVE_DIR}/spider-webart" "${web_art}" "${web_data}/generated/art"
  # The icons are the page's (its manifest), not the game's: a browser's page has no window icon.
  COMMAND "${CMAKE_COMMAND}" -E rm -rf "${web_data}/generated/art/icon"
  COMMAND "${CMAKE_COMMAND}" -E copy_directory "${web_sounds}" "${web_data}/generated/sounds"
  COMMAND "${CMAKE_COMMAND}" -E copy "${web_fonts}/DejaVuSans.ttf" "${web_fonts}/DejaVuSans-Bold.ttf" "${web_data}/fonts/"
  COMMAND "${CMAKE_COMMAND}" -E touch "${web_data}/.stamp"
  DEPENDS "${web_art}/catalogue.json" "${web_sounds}/.stamp" "${SPIDER_WEB_NATIVE_DIR}/spider-webart"
    "${CMAKE_SOURCE_DIR}/assets/deals/backUpDeals.txt" "${CMAKE_SOURCE_DIR}/assets/config/settings.json"
  COMMENT "Gathering the web build's data"
  VERBATIM)
add_custom_target(spider_web_data DEPENDS "${web_data}/.stamp")

# The browser owns the frame loop: web/WebMain.cpp is the game's main there.
add_executable(spider web/WebMain.cpp)
# The module without threads: the same code, and a few calls that SDL's thread
# code names and the C library without threads lacks (web/NoThreads.c).
enable_language(C)
add_executable(spider_st web/WebMain.cpp web/NoThreads.c)
set(web_link
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB -sMAXIMUM_MEMORY=1GB
  -sDISABLE_EXCEPTION_CATCHING=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_spider_web_command,_spider_web_flush,_spider_web_wake,_spider_web_fetch_done,_spider_web_card_point,_spider_web_text,_spider_web_submit,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString,stringToUTF8,lengthBytesUTF8,allocateUTF8,FS,addRunDependency,removeRunDependency
  --js-library "${CMAKE_SOURCE_DIR}/web/library.js"
  -lidbfs.js --pre-js "${CMAKE_SOURCE_DIR}/web/pre.js"
  "SHELL:--preload-file ${web_data}/assets@/spider/assets"
  "SHELL:--preload-file ${web_data}/generated@/spider/generated"
  "SHELL:--preload-file ${web_data}/fonts/DejaVuSans.ttf@${web_fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${web_data}/fonts/DejaVuSans-Bold.ttf@${web_fonts}/DejaVuSans-Bold.ttf")
foreach(module spider spider_st)
  target_link_libraries(${module} PRIVATE spider_app spider_engine_sdl)
  add_dependencies(${module} spider_web_data)
  target_link_options(${module} PRIVATE ${web_link})
  set_property(TARGET ${module} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js"
    "${CMAKE_SOURCE_DIR}/web/library.js" "${web_data}/.stamp")
endforeach()
set_target_properties(spider PROPERTIES OUTPUT_NAME spider SUFFIX ".js")
target_link_options(spider PRIVATE -pthread -sUSE_PTHREADS=1 -sPTHREAD_POOL_SIZE=8 -sENVIRONMENT=web,worker)
set_target_properties(spider_st PROPERTIES OUTPUT_NAME spider-st SUFFIX ".js")
target_link_options(spider_st PRIVATE -sENVIRONMENT=web)

# ---- the site: the page, manifest, icons and a service worker that knows every file ----
file(GLOB web_page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/site/*")
add_custom_command(
  OUTPUT "${SPIDER_WEB_SITE_DIR}/sw.js"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/web/make_site.py" --build "${CMAKE_BINARY_DIR}"
    --page "${CMAKE_SOURCE_DIR}/web/site" --art "${web_art}" --site "${SPIDER_WEB_SITE_DIR}"
    --version "${PROJECT_VERSION}"
  DEPENDS spider spider_st ${web_page} "${CMAKE_SOURCE_DIR}/web/make_site.py" "${web_art}/catalogue.json"
    "${CMAKE_BINARY_DIR}/spider.js" "${CMAKE_BINARY_DIR}/spider-st.js"
  COMMENT "Putting the site together in ${SPIDER_WEB_SITE_DIR}"
  VERBATIM)
add_custom_target(spider_site ALL DEPENDS "${SPIDER_WEB_SITE_DIR}/sw.js")
