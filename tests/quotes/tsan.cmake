# The quote model's threaded tests under ThreadSanitizer, on JUCE's core and the data module
# without the program's screens (the program's build runs them in quotes_tests).
set(quotes_dir ${PROJECT_SOURCE_DIR}/QvStock/quotes)
add_library(qv_quote_model STATIC
  ${quotes_dir}/model/quote_data.cpp
  ${quotes_dir}/model/quote_feed.cpp
  ${quotes_dir}/text/pinyin_table.cpp
  ${PROJECT_SOURCE_DIR}/QvStock/look/settings/stored_text.cpp
  ${PROJECT_SOURCE_DIR}/QvStock/look/desktop/program_log.cpp)
target_include_directories(qv_quote_model PUBLIC ${PROJECT_SOURCE_DIR}/QvStock)
target_link_libraries(qv_quote_model PUBLIC qv_tsan_juce qvdata_static)
qv_unity_build(qv_quote_model)
qv_add_tsan_test(quotes_model_tests quotes ${CMAKE_CURRENT_LIST_DIR}/threads/test_quote_model_threads.cpp)
target_link_libraries(quotes_model_tests PRIVATE qv_quote_model)
