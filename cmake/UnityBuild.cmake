# Unity builds: each target's sources are compiled in batches, one translation
# unit per batch, so that Qt's, GoogleTest's and the standard library's headers
# are parsed, and their templates instantiated, once per batch instead of once
# per file. Configure with -DCMAKE_UNITY_BUILD=OFF to compile file by file.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
if(NOT DEFINED CMAKE_UNITY_BUILD_BATCH_SIZE)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test's fixture in an unnamed namespace is one of the file's own types;
  # batched together, GCC takes every file after the first for a header.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Files whose names in their unnamed namespace are also defined by another
# file of their target; they are compiled on their own.
set(MORVANE_UNITY_SINGLES
  src/model/chordvoicing.cpp
  src/engine/development.cpp
  src/forms/instrumentform.cpp
  src/views/keypanel.cpp
  src/views/developmentsteps.cpp
  src/views/periodpanel.cpp
  src/chooser/canvasflatbutton.cpp
  src/chooser/notecolumndrawing.cpp
  src/chooser/chordcolumndrawing.cpp
  src/shell/newdialog.cpp
  tools/glyphsheet/symbols.cpp
  tests/model/chordvoicing_test.cpp
  tests/playback/instrumentfile_test.cpp
  tests/engine/generator_test.cpp
  tests/engine/variation_test.cpp
  tests/engine/development_test.cpp
  tests/engine/turncollectors_test.cpp
  tests/engine/notecandidates_test.cpp
  tests/help/demonstrationsteps_test.cpp
  tests/views/notepainter_test.cpp)

# morvane_unity_singles(): marks those files in every folder that compiles them.
function(morvane_unity_singles)
  foreach(file IN LISTS MORVANE_UNITY_SINGLES)
    get_filename_component(folder ${PROJECT_SOURCE_DIR}/${file} DIRECTORY)
    set_source_files_properties(${PROJECT_SOURCE_DIR}/${file} DIRECTORY ${folder}
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
