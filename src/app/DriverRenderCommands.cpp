#include "app/AutomationDriver.h"
#include "app/DriverCommands.h"
#include "platform/core/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace gh {

void RegisterRenderCommands(AutomationDriver& driver, glm::ivec2 frameSize) {
  Engine& engine = driver.GetEngine();
  driver.Register("screenshot", [&engine, frameSize](const nlohmann::json& c) {
    const std::string file = AutomationDriver::String(c, "file");
    Renderer& renderer = engine.Require<Renderer>();
    if (renderer.Headless()) throw DriverError("screenshot needs --render");
    const Image image = renderer.RenderFrameToImage(frameSize.x, frameSize.y);
    if (!WritePng(file, image)) throw DriverError("cannot write " + file);
    return nlohmann::json{{"width", frameSize.x}, {"height", frameSize.y}};
  });
}

}  // namespace gh
