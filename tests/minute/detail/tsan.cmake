# The quote holders' and the tick models' thread tests under ThreadSanitizer, on JUCE's message
# loop without the GUI modules.
set(minute_dir ${PROJECT_SOURCE_DIR}/QvStock/minute)
qv_add_tsan_test(detail_tsan_tests minute
  ${CMAKE_CURRENT_LIST_DIR}/../events_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test_detail_threads.cpp
  ${minute_dir}/detail/security_record.cpp
  ${minute_dir}/detail/stock_info_data.cpp
  ${minute_dir}/ticks/dense_price_levels.cpp
  ${minute_dir}/ticks/tick_data.cpp
  ${minute_dir}/ticks/tick_graph_data.cpp
  ${minute_dir}/data/local_time.cpp
  ${PROJECT_SOURCE_DIR}/QvData2/src/records.cpp)
target_include_directories(detail_tsan_tests PRIVATE
  ${PROJECT_SOURCE_DIR}/QvStock ${PROJECT_SOURCE_DIR}/QvData2/include)
target_link_libraries(detail_tsan_tests PRIVATE qv_tsan_juce)
