# Unity builds. A file of the program starts from JUCE's precompiled header, and loading that
# header costs as much as compiling the file's own code; the project's shared headers (frame,
# look, data module) are read again in every file too. A library or test program built as a
# unity build compiles its files in batches of QV_UNITY_BATCH, each batch one compiler run that
# loads the precompiled header and the shared headers once. The files of a batch share one
# translation unit: names a file keeps to itself (anonymous namespace, static) must differ
# across the files of its library.
#
# A batch reads a standard header before its first file. Some libraries configure themselves by
# the standard library's macros (asio allocates aligned blocks with aligned_alloc only when
# libstdc++'s configuration says it may), and those macros exist only once a standard header has
# been read: in a batch, the first file's order of includes would decide for every file of the
# batch, and a library read in another order elsewhere (a file compiled alone, another batch)
# would allocate a block one way and free it the other.
#
# The batch files are written here rather than by CMake's own unity builds, whose batch files
# name their sources by absolute path: the same batch in two clones of the project would be two
# different files to ccache, and every fresh clone would compile every batch again. Ours name
# each source by its path relative to the batch file's folder, the same in every clone whose
# build folder sits at the same place in it (build/), so that clones share their batches in the
# cache as they share their single files.
option(QV_UNITY_BUILD "Compile the program's libraries and test programs in batches of files (unity builds)" ON)
set(QV_UNITY_BATCH 8 CACHE STRING "How many files a batch of a unity build holds")

# Whether the source file SOURCE of TARGET must compile alone, into the variable OUT: a file kept
# out of batches on purpose (SKIP_UNITY_BUILD_INCLUSION), one compiled without the precompiled
# header or with flags, definitions or include folders of its own (a batch has one command
# line), and one generated at build time (a batch would not know to wait for it).
function(qv_compiles_alone target source out)
  foreach(property SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS GENERATED
                   COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
    if(value)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# qv_unity_build(TARGET...): each TARGET compiled in batches when QV_UNITY_BUILD is on; call it
# once the target's sources and their properties are set. A batch takes QV_UNITY_BATCH of the
# target's C++ files in the order the target lists them; a batch file is rewritten only when
# its list changes, so reconfiguring recompiles nothing.
function(qv_unity_build)
  if(NOT QV_UNITY_BUILD)
    return()
  endif()
  foreach(target ${ARGN})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batch_dir ${binary_dir}/unity/${target})
    set(kept)
    set(batched)
    foreach(source ${sources})
      get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
      set(alone TRUE)
      if(path MATCHES "\\.cpp$")
        qv_compiles_alone(${target} ${path} alone)
      endif()
      if(alone)
        list(APPEND kept ${source})
      else()
        list(APPEND batched ${path})
      endif()
    endforeach()
    set(batches)
    set(content)
    list(LENGTH batched count)
    set(position 0)
    foreach(path ${batched})
      file(RELATIVE_PATH relative ${batch_dir} ${path})
      string(APPEND content "#include \"${relative}\"\n")
      math(EXPR position "${position} + 1")
      math(EXPR filled "${position} % ${QV_UNITY_BATCH}")
      if(filled EQUAL 0 OR position EQUAL count)
        list(LENGTH batches index)
        set(batch ${batch_dir}/batch_${index}.cpp)
        file(CONFIGURE OUTPUT ${batch} CONTENT "// Batch ${index} of ${target}'s files (cmake/unity_build.cmake).\n#include <cstddef>\n${content}" @ONLY)
        list(APPEND batches ${batch})
        set(content)
      endif()
    endforeach()
    file(GLOB written ${batch_dir}/*.cpp)
    foreach(old ${written})
      if(NOT old IN_LIST batches)
        file(REMOVE ${old})
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
  endforeach()
endfunction()
