# Every outside library of the project is found here, once, so that the
# areas only name imported targets.
set(CMAKE_AUTOMOC ON)

# With Ninja, CMake reruns moc for a target only when a file it ran moc on,
# or its folder's CMakeLists.txt, changes: a new header with Q_OBJECT (found
# by a source glob) would go without its meta-object, and the link fail,
# until the build folder is wiped. So the target's source list is kept in the
# build folder, and when it changes the folder's CMakeLists.txt is touched
# (its time only), which reruns moc; moc itself only looks again at what
# changed.
function(kelvra_moc_follows_sources target)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(listing "${CMAKE_CURRENT_BINARY_DIR}/${target}-sources.txt")
  string(JOIN "\n" content ${sources})
  if(EXISTS "${listing}")
    file(READ "${listing}" previous)
    if(NOT previous STREQUAL content)
      file(TOUCH_NOCREATE "${CMAKE_CURRENT_LIST_FILE}")
    endif()
  endif()
  file(WRITE "${listing}" "${content}")
endfunction()
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg Network Concurrent Test)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(DEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(ISAL REQUIRED IMPORTED_TARGET libisal)
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-keysyms xcb-ewmh xcb-icccm
                  xcb-randr xcb-xfixes xcb-shape x11 x11-xcb)
pkg_check_modules(TESS REQUIRED IMPORTED_TARGET tesseract lept)
pkg_check_modules(CANBERRA REQUIRED IMPORTED_TARGET libcanberra)
find_package(ZXing REQUIRED)
if(KELVRA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KELVRA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
