# Precompiled headers: the standard library, Qt's widgets and GoogleTest are
# parsed once per build folder and flavour instead of once per source file.
# Only outside headers go in: a change to the program's own headers never
# rebuilds them. A target reuses the headers of the one target that compiled
# them for its flavour, which needs the same compile flags: targets without Qt,
# targets with Qt (Qt adds -fPIC and its macros), and their test programs with
# GoogleTest. Qt's test library defines its source and build folder, so test
# programs with Qt share them within their folder only.
# Only clang builds use them: GCC's, with their debug information, cost about
# as much time to load as they save in parsing, and more to build.
# Configure with -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to check that every
# source file includes what it uses (.ci/run builds every target with GCC,
# without them).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

set(MORVANE_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstdint> <cstdlib> <filesystem> <fstream> <functional> <list> <map>
  <memory> <mutex> <sstream> <stdexcept> <string> <thread> <vector>)
set(MORVANE_PCH_QT
  <QApplication> <QComboBox> <QDialog> <QImage> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPushButton>
  <QScreen> <QTimer> <QWidget>)
set(MORVANE_PCH_TEST <gtest/gtest.h> <gmock/gmock.h>)

# morvane_links_qt(TARGET RESULT): whether TARGET compiles with Qt's flags,
# from a library it links or one that those pass on.
function(morvane_links_qt target result)
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen "")
  set(found FALSE)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6::")
      set(found TRUE)
      break()
    endif()
    # What a library passes on to the targets that link it ($<LINK_ONLY:...>
    # entries pass on nothing to compile with).
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(FILTER links EXCLUDE REGEX "^\\$<LINK_ONLY:")
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# morvane_precompiled_headers(NAME): an object library that compiles only the
# precompiled headers given to it, for others to reuse; its one source file is
# empty.
function(morvane_precompiled_headers name)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT "// Precompiled headers only.\n")
  add_library(${name} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
endfunction()

# The libraries and programs of the program, the tools and the benchmarks.
if(NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
  morvane_precompiled_headers(precompiled_std)
  target_precompile_headers(precompiled_std PRIVATE ${MORVANE_PCH_STD})
  morvane_precompiled_headers(precompiled_qt)
  target_precompile_headers(precompiled_qt PRIVATE ${MORVANE_PCH_STD} ${MORVANE_PCH_QT})
  target_link_libraries(precompiled_qt PRIVATE Qt6::Widgets)
endif()

# morvane_precompile(TARGET): TARGET reuses the precompiled headers of its
# flavour, without GoogleTest.
function(morvane_precompile target)
  morvane_links_qt(${target} qt)
  if(qt)
    target_precompile_headers(${target} REUSE_FROM precompiled_qt)
  else()
    target_precompile_headers(${target} REUSE_FROM precompiled_std)
  endif()
endfunction()

# morvane_precompile_test(TARGET): the test program TARGET reuses the
# precompiled headers of test programs of its flavour; those with Qt include
# Qt's test library, which each of them links (morvane_test).
function(morvane_precompile_test target)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  morvane_links_qt(${target} qt)
  if(NOT qt)
    if(NOT TARGET precompiled_test)
      morvane_precompiled_headers(precompiled_test)
      target_precompile_headers(precompiled_test PRIVATE ${MORVANE_PCH_STD} ${MORVANE_PCH_TEST})
      target_link_libraries(precompiled_test PRIVATE GTest::gtest GTest::gmock)
    endif()
    target_precompile_headers(${target} REUSE_FROM precompiled_test)
    return()
  endif()
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(donor precompiled_${folder}_qt_test)
  if(NOT TARGET ${donor})
    morvane_precompiled_headers(${donor})
    target_precompile_headers(${donor} PRIVATE ${MORVANE_PCH_STD} ${MORVANE_PCH_QT} ${MORVANE_PCH_TEST} <QTest>)
    target_link_libraries(${donor} PRIVATE Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# morvane_precompile_folder(FOLDER): every library and program defined in
# FOLDER and below that does not have precompiled headers yet.
function(morvane_precompile_folder folder)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY)$" OR target MATCHES "^precompiled_")
      continue()
    endif()
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT own AND NOT reused)
      morvane_precompile(${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    morvane_precompile_folder(${subfolder})
  endforeach()
endfunction()
