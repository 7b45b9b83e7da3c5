// The shared GBK test helper (gbk.h), built into this test program.
#include "gbk.cpp"
