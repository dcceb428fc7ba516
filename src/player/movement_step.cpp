#include "player/movement_step.h"

#include "input/ui_mode.h"
#include "player/movement.h"
#include "player/player.h"
#include "player/player_input.h"

void RunMovementStep() {
    Ship* ship = PlayerShip(GamePlayer);
    if (ship == nullptr) return;
    if (UiMode != UiMenu) PlayerInputStep();
    RunMovementPhysics(GamePlayer, *ship);
}
