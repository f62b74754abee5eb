# Precompiled headers (TROOPLINE_PCH). Nearly all of a source file's compile time goes to
# the standard library, fmt, glm and GoogleTest, which every module's headers reach; the
# project's own headers are a small part. Those outside headers are compiled once per
# build, into a few shared precompiled headers, and every module reuses one.
#
# Which one a target gets keeps the include rule: game code (the game folders, app/ and the
# game's tests) gets a header without glm, so a precompiled header never hands it what it
# may not include itself; only the engine (platform/, its tests, tests/e2e and bench/)
# gets glm's. Only outside headers go in, so none goes stale with the project's own
# headers, and each is built with the very flags of the targets that reuse it.

set(TL_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <cstddef> <cstdint>
  <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional> <limits> <map> <memory>
  <optional> <set> <span> <sstream> <stdexcept> <string> <string_view> <tuple> <type_traits>
  <typeindex> <unordered_map> <unordered_set> <utility> <variant> <vector> <fmt/format.h>)
set(TL_PCH_GLM <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(TL_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# The precompiled header kinds: what each holds and the libraries its headers come from.
set(TL_PCH_game_HEADERS ${TL_PCH_STD})
set(TL_PCH_game_LIBS fmt::fmt)
set(TL_PCH_engine_HEADERS ${TL_PCH_STD} ${TL_PCH_GLM})
set(TL_PCH_engine_LIBS fmt::fmt glm::glm)
set(TL_PCH_game_test_HEADERS ${TL_PCH_STD} ${TL_PCH_TEST})
set(TL_PCH_game_test_LIBS fmt::fmt GTest::gtest GTest::gmock)
set(TL_PCH_engine_test_HEADERS ${TL_PCH_STD} ${TL_PCH_GLM} ${TL_PCH_TEST})
set(TL_PCH_engine_test_LIBS fmt::fmt glm::glm GTest::gtest GTest::gmock)

# tl_use_pch(TARGET KIND [SDL]): TARGET reuses the precompiled header of KIND (game,
# engine, game_test, engine_test), built on first use by a library of one empty source
# with the same libraries, hence the same definitions: the target must link those too. SDL
# is for targets that link the window (tl_window), whose flags define _REENTRANT.
function(tl_use_pch target kind)
  if(NOT TROOPLINE_PCH)
    return()
  endif()
  set(carrier tl_pch_${kind})
  set(libs ${TL_PCH_${kind}_LIBS})
  if(ARGV2 STREQUAL "SDL")
    string(APPEND carrier _sdl)
    list(APPEND libs PkgConfig::SDL2)
  endif()
  if(NOT TARGET ${carrier})
    set(src ${CMAKE_BINARY_DIR}/pch/${carrier}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Builds the precompiled header ${carrier}.\n")
    add_library(${carrier} OBJECT ${src})
    target_link_libraries(${carrier} PRIVATE ${libs})
    target_precompile_headers(${carrier} PRIVATE ${TL_PCH_${kind}_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${carrier})
endfunction()

# tl_pch_variant(TARGET SUFFIX name OPTIONS option...): TARGET compiles with OPTIONS of its
# own (the fuzz build's instrumentation); it moves to a copy of its precompiled header's
# carrier built with the same options.
function(tl_pch_variant target)
  cmake_parse_arguments(V "" "SUFFIX" "OPTIONS" ${ARGN})
  if(NOT TROOPLINE_PCH)
    return()
  endif()
  get_target_property(carrier ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(NOT carrier)
    return()
  endif()
  set(variant ${carrier}_${V_SUFFIX})
  if(NOT TARGET ${variant})
    get_target_property(headers ${carrier} PRECOMPILE_HEADERS)
    get_target_property(libs ${carrier} LINK_LIBRARIES)
    set(src ${CMAKE_BINARY_DIR}/pch/${variant}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Builds the precompiled header ${variant}.\n")
    add_library(${variant} OBJECT ${src})
    target_link_libraries(${variant} PRIVATE ${libs})
    target_compile_options(${variant} PRIVATE ${V_OPTIONS})
    target_precompile_headers(${variant} PRIVATE ${headers})
  endif()
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${variant})
endfunction()
