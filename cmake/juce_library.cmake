# qv_juce_library(TARGET MODULES <juce module target>... [LINK <library>...]
#                 DEFINITIONS <NAME=VALUE>... [PRECOMPILE <module header>...]):
# JUCE's module units compiled once into the static library TARGET, with the configuration
# DEFINITIONS. A target that links TARGET sees the modules' headers and compiles them with the
# same configuration, without compiling the modules again.
#
# Reading JUCE's headers is most of what a file of the program costs to compile, so the
# PRECOMPILE headers are compiled once, into two precompiled headers: TARGET_pch_pic for
# libraries and TARGET_pch_pie for programs (GCC takes a precompiled header only in code of the
# same kind). qv_share_precompiled_headers() lets every target that links TARGET start from them.
function(qv_juce_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;LINK;DEFINITIONS;PRECOMPILE")
  add_library(${target} STATIC)
  target_link_libraries(${target}
    PRIVATE ${arg_MODULES}
    PUBLIC juce::juce_recommended_config_flags ${arg_LINK})
  target_compile_definitions(${target}
    PUBLIC ${arg_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
  if(NOT arg_PRECOMPILE)
    return()
  endif()
  set(headers)
  foreach(header ${arg_PRECOMPILE})
    list(APPEND headers "<${header}>")
  endforeach()
  set(unit ${CMAKE_CURRENT_BINARY_DIR}/${target}_pch.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "// The unit that carries ${target}'s precompiled header.\n")
  foreach(kind pic pie)
    add_library(${target}_pch_${kind} OBJECT ${unit})
    target_link_libraries(${target}_pch_${kind} PRIVATE ${target})
    target_precompile_headers(${target}_pch_${kind} PRIVATE ${headers})
    qv_precompiled_header_checksum(${target}_pch_${kind} "${kind};${arg_MODULES};${arg_DEFINITIONS};${headers}")
  endforeach()
  set_target_properties(${target}_pch_pic PROPERTIES POSITION_INDEPENDENT_CODE ON)
  set_target_properties(${target}_pch_pie PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${target}_pch_pie PRIVATE -fPIE)
  set_property(GLOBAL APPEND PROPERTY QV_PRECOMPILED_JUCE_LIBRARIES ${target})
endfunction()

# The libraries a target links, directly or through the libraries it links (generator
# expressions and plain linker names are passed over), into the variable OUT.
function(qv_linked_targets target out)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      if(TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The targets defined in DIRECTORY and the folders below it, into the variable OUT.
function(qv_targets_below directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(folders DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(folder ${folders})
    qv_targets_below(${folder} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# qv_precompiled_header_checksum(PCH_TARGET INPUTS): what PCH_TARGET's precompiled header is made
# of, written beside it as the ".sum" file that ccache hashes in its place (CCACHE_PCH_EXTSUM):
# the compiler, the flags, JUCE's package and INPUTS (modules, definitions, headers). The header
# itself names the folder it was built in, so hashed as it is it would keep every clone and
# worktree of the project from sharing a single file that uses it.
function(qv_precompiled_header_checksum pch_target inputs)
  file(TIMESTAMP ${JUCE_DIR}/JUCEConfig.cmake juce_installed UTC)
  file(SHA256 ${CMAKE_CURRENT_FUNCTION_LIST_FILE} rules)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  set(sum "compiler ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}
flags ${CMAKE_CXX_FLAGS} | ${CMAKE_CXX_FLAGS_${config}} | ${CMAKE_CXX_STANDARD} | ${CMAKE_BUILD_TYPE}
juce ${JUCE_VERSION} ${JUCE_DIR} ${juce_installed}
rules ${rules}
inputs ${inputs}
")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${pch_target}.dir/cmake_pch.hxx.gch.sum "${sum}")
endfunction()

# Called once, after every target is defined: each program or library that links a JUCE library
# with precompiled headers compiles its C++ files from that library's precompiled header of its
# kind.
function(qv_share_precompiled_headers)
  get_property(juce_libraries GLOBAL PROPERTY QV_PRECOMPILED_JUCE_LIBRARIES)
  if(NOT juce_libraries)
    return()
  endif()
  qv_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    if(target MATCHES "_pch_pi[ce]$")
      continue()
    endif()
    qv_linked_targets(${target} linked)
    foreach(juce ${juce_libraries})
      if(juce IN_LIST linked AND NOT target STREQUAL juce)
        if(type STREQUAL "EXECUTABLE")
          target_precompile_headers(${target} REUSE_FROM ${juce}_pch_pie)
        else()
          target_precompile_headers(${target} REUSE_FROM ${juce}_pch_pic)
        endif()
        break()
      endif()
    endforeach()
  endforeach()
endfunction()
