// The pictures on the garage's buttons, painted in code in white (the images' colours
// tint them): drive, paint studio, upgrades, settings, back, coins.
#pragma once

#include <memory>

namespace gh {

class Texture;

enum class LobbyIcon { Drive, Studio, Upgrade, Settings, Back, Coin };

std::shared_ptr<Texture> PaintLobbyIcon(LobbyIcon icon, int size = 96);

}  // namespace gh
