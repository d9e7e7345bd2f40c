/*
 * Adds the room's player registry, a bar of emote buttons and a disconnect handler to a driving
 * scene. The buttons report to the Emotes component on the bar, and the handler goes back to the
 * lobby only during an online game.
 */
#include "content/scenes/online/OnlineRoomParts.h"

#include <string>

#include "content/scenes/LobbyWidgets.h"
#include "content/scenes/online/OnlinePictures.h"
#include "multiplayer/Emotes.h"
#include "multiplayer/NetworkCallbacksListener.h"
#include "multiplayer/RoomPlayersManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RunMode.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UIImage.h"

namespace gh {

using namespace ui;

void BuildOnlineRoomParts(Scene& scene) {
  scene.CreateObject("RoomPlayersManager").AddComponent<RoomPlayersManager>();

  Object& canvas = UIFactory::CreateCanvas(scene, "OnlineCanvas", 5);
  const Sounds sounds = MakeSounds(scene, &canvas);
  Object& bar = Box(scene, "EmoteBar", &canvas, kLeft, {20.f, -60.f}, {130.f, 760.f}, kPanel);
  Emotes& emotes = bar.AddComponent<Emotes>();
  for (int n = 1; n <= OnlinePictures::kEmoteCount; ++n) {
    // Buttons are 108 high and 124 apart, so six end 740 down the 760 bar; a seventh would not
    // fit.
    Object& button =
        MakeButton(scene, sounds, "Emote" + std::to_string(n), &bar, "", 18, kTop,
                   {0.f, -12.f - 124.f * static_cast<float>(n - 1)}, {108.f, 108.f}, kWhite);
    // The names are those OnlinePictures::Register uses, numbered from 1.
    button.GetComponent<UIImage>()->texture = {"Emotes/" + std::to_string(n), nullptr};
    ButtonOf(button).onClick.AddPersistent(&emotes, "OnEmote", n);
  }

  Object& watch = scene.CreateObject("ConnectionWatch");
  NetworkCallbacksListener& listener = watch.AddComponent<NetworkCallbacksListener>();
  Engine* engine = &scene.GetEngine();
  // The handler keeps the engine's pointer rather than the scene, which LoadScene is about to
  // replace.
  listener.onDisconnected.Set([engine](net::DisconnectCause) {
    // Without this check a disconnect during offline driving would throw the player out of the
    // drive.
    if (!engine->Require<RunMode>().isOnlineGame) return;
    Log::Info("multiplayer: the connection is gone; back to the lobby");
    engine->LoadScene("Lobby");
  });
}

}  // namespace gh
