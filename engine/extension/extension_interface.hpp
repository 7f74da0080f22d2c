#pragma once

// The contract between the engine and an extension library. The library
// exports one C function, vx_extension_init; the engine calls it once after
// loading the library with the engine's init interface, and the library
// answers with the callbacks the engine then runs at each initialisation
// level, in rising order at start-up and in falling order at shut-down.
// Kept to plain C types so that the entry's symbol and layout do not depend
// on the C++ compiler.

#include <stdint.h>

extern "C" {

#define VX_EXTENSION_INTERFACE_VERSION 1u
#define VX_EXTENSION_ENTRY_SYMBOL "vx_extension_init"

typedef enum VxInitLevel {
    VX_INIT_LEVEL_CORE = 0,
    VX_INIT_LEVEL_SERVERS = 1,
    VX_INIT_LEVEL_SCENE = 2,
    VX_INIT_LEVEL_EDITOR = 3,
    VX_INIT_LEVEL_MAX = 4
} VxInitLevel;

typedef void (*VxInitCallback)(void* userdata, VxInitLevel level);

// What the engine hands to the entry.
typedef struct VxInitInterface {
    uint32_t version;  // VX_EXTENSION_INTERFACE_VERSION of the engine
    const char* library_path;
} VxInitInterface;

// What the entry fills in: the lowest level it needs and its callbacks.
typedef struct VxInitialization {
    VxInitLevel minimum_level;
    void* userdata;
    VxInitCallback initialize;
    VxInitCallback deinitialize;
} VxInitialization;

// The entry: returns 1 when it accepts the engine's interface and filled
// `initialization`, 0 otherwise.
typedef int (*VxExtensionInit)(const VxInitInterface* interface, VxInitialization* initialization);
}
