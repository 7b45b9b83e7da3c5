# qv_juce_library(TARGET MODULES <juce module target>... [LINK <library>...] DEFINITIONS <NAME=VALUE>...):
# JUCE's module units compiled once into the static library TARGET, with the configuration
# DEFINITIONS. A target that links TARGET sees the modules' headers and compiles them with the
# same configuration, without compiling the modules again.
function(qv_juce_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;LINK;DEFINITIONS")
  add_library(${target} STATIC)
  target_link_libraries(${target}
    PRIVATE ${arg_MODULES}
    PUBLIC juce::juce_recommended_config_flags ${arg_LINK})
  target_compile_definitions(${target}
    PUBLIC ${arg_DEFINITIONS}
    INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
  target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
endfunction()
