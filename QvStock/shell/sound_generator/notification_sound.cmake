# The notification sound, synthesised at build time into res/audio/ of the build folder, from
# where tools/lay_out_run_folder.sh copies it into the run folder with the skin pictures.
add_executable(qv_notification_sound_generator
  ${CMAKE_CURRENT_LIST_DIR}/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../about/notification_sound.cpp)
target_include_directories(qv_notification_sound_generator PRIVATE ${QV_INCLUDE_TREES}/shell)
target_link_libraries(qv_notification_sound_generator PRIVATE qv_juce qv_platform)
target_compile_options(qv_notification_sound_generator PRIVATE ${QV_WARNINGS})

set(QV_NOTIFICATION_SOUND ${CMAKE_BINARY_DIR}/res/audio/WindowsNotify.wav)
add_custom_command(
  OUTPUT ${QV_NOTIFICATION_SOUND}
  COMMAND qv_notification_sound_generator ${QV_NOTIFICATION_SOUND}
  DEPENDS qv_notification_sound_generator
  COMMENT "Synthesising the notification sound"
  VERBATIM)
add_custom_target(qv_notification_sound ALL DEPENDS ${QV_NOTIFICATION_SOUND})
add_dependencies(QvStock qv_notification_sound)
