#pragma once
// What libtarvo.so exports: the class TARVO and the functions of namespace
// tarvo, marked with TARVO_EXPORT; everything else in it is hidden.
#if defined(__GNUC__) && !defined(_WIN32)
#define TARVO_EXPORT __attribute__((visibility("default")))
#else
#define TARVO_EXPORT
#endif
