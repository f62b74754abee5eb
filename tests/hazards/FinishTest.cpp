/*
 * Exercises Finish in two ways: by calling OnTriggerEnter directly, and by letting simulated
 * physics carry a body into the trigger volume. Both read the result from the shared fixture,
 * where wins() counts the logged win lines and game.GAME_ENDED holds the flag.
 */
#include "hazards/Finish.h"

#include "HazardFixture.h"
#include "hazards/Win.h"

namespace hazard_test {
namespace {

TEST_F(HazardTest, OnlyAnObjectOnLayerElevenEnteringTheFinishWins) {
  auto& finish = thing("finish", 0).addComponent<Finish>();
  frames(1);
  for (int layer : {10, 12, 9, 0}) finish.OnTriggerEnter(colliderOf(thing("runner", layer)));
  EXPECT_EQ(wins(), 0);
  EXPECT_FALSE(game.GAME_ENDED);
  tl::GameObject& carrier = thing("carrier", 11);
  finish.OnTriggerEnter(colliderOf(carrier));
  EXPECT_EQ(wins(), 1);
  EXPECT_TRUE(game.GAME_ENDED);
  finish.OnTriggerEnter(colliderOf(carrier));  // no state: every entry wins again
  EXPECT_EQ(wins(), 2);
}

TEST_F(HazardTest, ABodyOnLayerElevenRunningIntoTheFinishVolumeWinsTheLevel) {
  tl::GameObject& line = thing("finish", 0, {0, 0, 5});
  line.getComponent<tl::BoxCollider>()->setTrigger(true);
  line.getComponent<tl::BoxCollider>()->setSize({10, 2, 1});
  line.addComponent<Finish>();
  tl::GameObject& carrier = thing("carrier", 11, {0, 0, 0});
  auto& body = carrier.addComponent<tl::Rigidbody>();
  body.setUseGravity(false);
  frames(1);
  // The volume's near face is at z 4.5 and the carrier's front face starts at 0.5, so 4 units at
  // 10 per second take 20 frames.
  body.setVelocity({0, 0, 10});  // reaches the volume after about 0.4 s
  frames(20);
  EXPECT_EQ(wins(), 0);
  frames(20);
  EXPECT_EQ(wins(), 1);
  EXPECT_TRUE(game.GAME_ENDED);
}

TEST_F(HazardTest, TheWinMarkerDoesNothing) {
  thing("marker", 11).addComponent<Win>();
  frames(3);
  EXPECT_EQ(wins(), 0);
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
}  // namespace hazard_test
