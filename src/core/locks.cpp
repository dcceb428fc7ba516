/*
 * Defines the shared mutexes and the quit flag, initially clear.
 */
#include "core/locks.h"

std::mutex WorldLock;
std::mutex ActiveListLock;
std::mutex MotionLock;
std::mutex GpuLinkLock;

Relaxed<uint8_t> QuitFlag{0};
