/// Programmer-error checks: on in debug and CI builds, they abort with the message.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(ENGINE_ASSERTS) && ENGINE_ASSERTS
// The do-while wrapper makes the check one statement, so it can follow an unbraced if and take a
// semicolon. `message` is printed with %s and must be a C string.
#define ENGINE_ASSERT(cond, message)                                                       \
    do {                                                                                   \
        if (!(cond)) {                                                                     \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, \
                         message, #cond);                                                  \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)
#else
// `cond` is not evaluated here, so it must have no side effects the program relies on.
#define ENGINE_ASSERT(cond, message) ((void)0)
#endif
