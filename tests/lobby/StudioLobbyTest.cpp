// The paint studio inside the lobby: opened from the garage it edits the car on show on
// the studio set; leaving through the back key brings the garage set back.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "customisation/CarEdits.h"
#include "customisation/Studio.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gh::test {
namespace {

class StudioLobbyTest : public LobbyFixture {
 protected:
  void Press(const char* path) { ASSERT_TRUE(Find(path).GetComponent<Button>()->Press()) << path; }
  bool Active(const char* path) { return Find(path).ActiveInHierarchy(); }
};

TEST_F(StudioLobbyTest, OpeningShowsTheStudioSetAndLeavingRestoresTheGarageSet) {
  Boot();
  Frames(5);
  ASSERT_TRUE(Active("GarageSet"));
  Press("StudioButton");
  Frames(2);
  EXPECT_TRUE(Active("StudioSet"));
  EXPECT_FALSE(Active("GarageSet"));
  EXPECT_TRUE(Active("StudioScreen/StudioTitle"));
  // The studio's name covers the garage's in the title bar.
  EXPECT_EQ(Find("StudioName/Title").GetComponent<Text>()->text, "PAINT STUDIO");
  EXPECT_TRUE(Active("StudioName"));
  Studio& studio = *GetScene().FindObjectOfType<Studio>(true);
  ASSERT_EQ(studio.TheCar.Get(), Garage().THECAR.Get());

  Press("MainItems/10");
  EXPECT_TRUE(Active("Panel10"));
  Press("MainItems/0");
  const std::string car = CarOnShow();
  EXPECT_FALSE(Plain().HasKey("CarBody_1" + car));
  Press("CarColor1_Color/6");
  EXPECT_EQ(Plain().GetInt("CarBody_1" + car, -1), 6);
  EXPECT_EQ(studio.carEdits->properties.carBody1Color, 6);

  Press("BackButton");
  Frames(2);
  EXPECT_TRUE(Active("GarageSet"));
  EXPECT_FALSE(Active("StudioSet"));
  EXPECT_TRUE(Active("garageScreen"));
  EXPECT_TRUE(Find("Panel0").ActiveSelf());  // back on tab 0 for the next visit
  EXPECT_FALSE(Find("Panel10").ActiveSelf());
  // The car on show is spawned again with what the studio stored.
  EXPECT_EQ(Garage().THECAR->GetComponent<CarEdits>()->properties.carBody1Color, 6);
}

}  // namespace
}  // namespace gh::test
