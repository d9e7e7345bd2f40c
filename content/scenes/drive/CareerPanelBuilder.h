// The career panel of the lobby: the four location cards (classic, mountain, night city,
// online) with their open, locked, new and selected badges, the unlock confirmation, the
// free-drive and traffic switches, the selected car's name, and the loading fade.
#pragma once

namespace gh {

class AudioSource;
class CareerPanel;
class Object;
class Scene;
class Text;

struct CareerPanelLinks {
  Object* screen = nullptr;       // the career screen's root (the panel goes inside it)
  Text* mainMoneyText = nullptr;  // the lobby's coin display, refreshed after an unlock
  AudioSource* click = nullptr;   // the interface's sounds (optional)
  AudioSource* hover = nullptr;
};

// Builds the panel and returns its component, for LobbyManager::CareerPanel_Script.
// The online card presses `MultiplayerBtn`, which the room browser wires to its screens.
CareerPanel& BuildCareerPanel(Scene& scene, const CareerPanelLinks& links);

}  // namespace gh
