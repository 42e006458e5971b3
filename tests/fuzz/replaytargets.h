#pragma once
// The fuzz targets the replay program holds (the table is made by the build).
#include <cstddef>
#include <cstdint>

struct ReplayTarget
{
    const char *name;
    int (*entry)(const uint8_t *data, size_t size);
};
// Ends with an entry whose name is null.
extern const ReplayTarget kReplayTargets[];
