// The player: a person in a space suit inside (or near) the current ship.
// One process-wide record; the movement thread writes its motion values under
// MotionLock, and other threads work on copies taken under that lock.
#pragma once

#include <cstdint>

#include "core/relaxed.h"
#include "world/block.h"

// The leading fields of a Block, Flags to Temperature: what the aim saw.
struct AimedBlock {
    uint8_t Flags;  // state, facing and rotation bits as in Block
    uint8_t Spare;
    uint16_t Material;
    uint16_t Component;
    uint16_t Temperature;
};

// Bits of modeFlags.
constexpr uint8_t ToolModeMask = 0x1f;    // 0 and 2 place blocks, 1 removes them
constexpr uint8_t PushOffModeBit = 0x20;  // moving after letting go of a wall
constexpr uint8_t MovingBit = 0x40;       // a movement key drives the player

// Bits of the first aimFlags byte.
constexpr uint8_t AimStateMask = 0x07;
constexpr uint8_t PreviewSuppressedBit = 0x20;
constexpr uint8_t FastBit = 0x40;
constexpr uint8_t SteeringLookBit = 0x80;

// Bits of the second aimFlags byte.
constexpr uint8_t MenuOpenBit = 0x01;
constexpr uint8_t AimInvalidBit = 0x08;

// Bits of suitFlags.
constexpr uint8_t SuitSealedBit = 0x01;
constexpr uint8_t SuitPuncturedBit = 0x02;
constexpr uint8_t AnchoredBit = 0x04;

struct Player {
    uint8_t unusedStart[3];  // cleared at start; nothing reads them
    uint8_t modeFlags;       // bits 0-4 toolMode, bit 5 push-off mode, bit 6 moving
    Block buildBlock;        // what building places
    uint16_t aimCell[3];     // where the aim marker is: placeCell when it frames a face, else the aimed cell
    uint16_t placeCell[3];   // empty cell against the aimed face; x = 0 means none
    uint16_t hitCell[3];     // the block the aiming ray hit (the remove tool's target)
    uint16_t areaCorner[3];  // first corner of an area selection
    uint8_t aimFlags[2];     // see the bit constants above
    Block aimMarker;         // marker at aimCell: component = marker, facing = the side it frames
    AimedBlock aimedBlock;   // the aimed block's leading fields
    float reach;             // aiming reach in blocks, 1 to 10: the aim looks no farther
    int64_t solarPos[3];     // position in solar units (1/10000 block)
    uint8_t unused200;       // 200 at start; not read
    uint8_t suitFlags;       // bit 0 sealed, bit 1 punctured, bit 2 anchored
    uint8_t unusedOne;       // 1 at start; not read
    uint16_t shipIndex;      // current ship in the ship list
    uint16_t unused1200;     // 1200 at start; not read
    uint16_t thrustReserve;  // the suit jets work only while it is 2 or more
    uint16_t boostReserve;   // below 2: weak thrust and no dampening
    int32_t velocity[3];     // 1/10000 block per movement step
    int32_t speed;           // |vx| + |vy| + |vz|
    uint16_t toolPower;      // four times the tool setting
    float shipPos[3];        // position relative to the current ship, in blocks
    float pitch;             // degrees, -90 to 90
    float yaw;               // degrees, -180 to 180
    float roll;
    float sinPitch, sinYaw, sinRoll;
    float cosPitch, cosYaw, cosRoll;
    // The last collision step's move through the ship, in blocks: the
    // motion the speed shown to the player follows. A thrust held against a
    // wall gives the velocity a tick's worth that the wall then takes away.
    float shipMove[3];
};

// The single player of the game.
extern Player GamePlayer;

// Movement state beside the record.
extern float ThrustAccumulator[3];      // this tick's thrust, emptied into the velocity
extern Relaxed<float> ThrustLevel;      // last thrust magnitude; the thruster sounds read it
extern Relaxed<uint8_t> DampeningMode;  // 0 none, 1 inertial dampening, 2 full stop

// The movement state above at its start values: no thrust, no dampening.
void ResetPlayerMotion();

// Start values; the solar position and shipPos are set later by start-up.
void InitPlayer(Player& player);

// Sets pitch and yaw with the sines and cosines that movement and the aim
// read (roll's follow it too).
void SetViewAngles(Player& player, float pitch, float yaw);
// Turns the view to look at a point of the player's ship (shipPos units).
void FacePoint(Player& player, const float point[3]);
