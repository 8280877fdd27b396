# Box2D, built with the game from Debian's source package, the same source on the desktop and in
# the browser, with its trigonometry routed to the game's portable functions
# (src/engine/physics/box2d_math_route.h): the C libraries' sinf and atan2f differ between the
# two in their last bits, and so would every fight. Defines box2d::box2d.
#
# PACKWARDEN_BOX2D_SOURCE names an unpacked source (scripts/web.sh passes the one it fetched);
# without it, `apt-get source box2d` unpacks one into the build folder, once.

set(PACKWARDEN_BOX2D_SOURCE "" CACHE PATH "Box2D's unpacked source (apt-get source box2d)")
set(box2d_src "${PACKWARDEN_BOX2D_SOURCE}")
if(NOT box2d_src)
  set(deps "${CMAKE_BINARY_DIR}/deps")
  file(GLOB box2d_src LIST_DIRECTORIES true "${deps}/box2d-[0-9]*")
  list(FILTER box2d_src EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
  if(NOT box2d_src)
    file(MAKE_DIRECTORY "${deps}")
    message(STATUS "Fetching Debian's box2d source into ${deps}")
    execute_process(COMMAND apt-get source -q box2d WORKING_DIRECTORY "${deps}"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(GLOB box2d_src LIST_DIRECTORIES true "${deps}/box2d-[0-9]*")
    list(FILTER box2d_src EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
    if(NOT rc EQUAL 0 OR NOT box2d_src)
      message(FATAL_ERROR "${out}\n`apt-get source box2d` failed: it needs dpkg-dev and a deb-src "
        "entry (scripts/bootstrap.sh adds both), or -DPACKWARDEN_BOX2D_SOURCE=<unpacked source>")
    endif()
  endif()
  list(GET box2d_src 0 box2d_src)
endif()
if(NOT EXISTS "${box2d_src}/include/box2d/b2_math.h")
  message(FATAL_ERROR "${box2d_src} is not Box2D's source (no include/box2d/b2_math.h)")
endif()
message(STATUS "Box2D from ${box2d_src}")

file(GLOB box2d_sources "${box2d_src}/src/*/*.cpp")
# Our own profile timers and small-object allocator in place of Box2D's (the two sources in
# src/engine/physics say why).
list(FILTER box2d_sources EXCLUDE REGEX "/b2_(timer|block_allocator)\\.cpp$")
list(APPEND box2d_sources "${PROJECT_SOURCE_DIR}/src/engine/physics/box2d_timer.cpp"
  "${PROJECT_SOURCE_DIR}/src/engine/physics/box2d_block_allocator.cpp")
add_library(box2d STATIC ${box2d_sources})
add_library(box2d::box2d ALIAS box2d)
target_include_directories(box2d SYSTEM PUBLIC "${box2d_src}/include")
target_include_directories(box2d PRIVATE "${box2d_src}/src" "${PROJECT_SOURCE_DIR}/src")
# Everything that includes Box2D's headers gets the route too: their inline rotations call sinf.
target_compile_options(box2d PUBLIC
  "SHELL:-include ${PROJECT_SOURCE_DIR}/src/engine/physics/box2d_math_route.h")
target_link_libraries(box2d PUBLIC pw_portable_math)
set_target_properties(box2d PROPERTIES CXX_STANDARD 20 CXX_EXTENSIONS OFF)
