# Unity builds. A file of the program starts from JUCE's precompiled header, and loading that
# header costs as much as compiling the file's own code; the project's shared headers (frame,
# look, data module) are read again in every file too. A library or test program built as a
# unity build compiles its files in batches of QV_UNITY_BATCH, each batch one compiler run that
# loads the precompiled header and the shared headers once. The files of a batch share one
# translation unit: names a file keeps to itself (anonymous namespace, static) must differ
# across the files of its library.
option(QV_UNITY_BUILD "Compile the program's libraries and test programs in batches of files (unity builds)" ON)
set(QV_UNITY_BATCH 8 CACHE STRING "How many files a batch of a unity build holds")

# qv_unity_build(TARGET...): each TARGET compiled in batches when QV_UNITY_BUILD is on.
function(qv_unity_build)
  if(NOT QV_UNITY_BUILD)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_UNITY_BATCH})
  endforeach()
endfunction()
