// Each level opens with a card naming its district and its challenge, from
// its file; it goes at the first key or after a few seconds by itself.
#include "integration/gameplay/GameplaySceneFixture.h"

#include "content/gameplay/LevelData.h"
#include "content/gameplay/LevelTitleCard.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"

namespace curbside::testing {

class LevelTitleCardTest : public GameplaySceneTest {
protected:
    // Looks among inactive objects too, so a card that has gone off screen can still be asked
    // whether it is done; null when the scene has no such object.
    content::LevelTitleCard* card() {
        GameObject* o = engine->findIncludingInactive("LevelTitleCard");
        return o ? o->getComponent<content::LevelTitleCard>() : nullptr;
    }
};

TEST_F(LevelTitleCardTest, NamesTheDistrictAndTheChallengeOfEachLevel) {
    for (int level : {1, 4, 10}) {
        SCOPED_TRACE(level);
        play(level);
        ASSERT_NE(card(), nullptr);
        // Levels count from 1 and the catalogue from 0, so level 10 reads index 9.
        const content::LevelSpec& spec = *content::levelCatalogue().levels[static_cast<size_t>(level - 1)].level;
        EXPECT_EQ(obj("LevelChallengeText")->getComponent<Text>()->text, spec.challenge);
        const std::string title = obj("LevelTitleText")->getComponent<Text>()->text;
        EXPECT_NE(title.find(std::to_string(level)), std::string::npos) << title;
        // spec.district holds the id, so finding it in the title would mean the raw id had reached
        // the player.
        EXPECT_EQ(title.find(spec.district), std::string::npos) << "the district's name, not its id: " << title;
    }
}

TEST_F(LevelTitleCardTest, AKeySendsItOffAndOtherwiseItGoesByItself) {
    play(2);
    frames(30);
    ASSERT_TRUE(shown("LevelTitleCard")) << "still up after half a second";
    // The key stays down while a second of frames runs, and is let go before the next level
    // starts, so that level's card meets no held key.
    engine->system<InputSystem>()->pressKey("Space", true);
    framesFor(1.0f);
    engine->system<InputSystem>()->pressKey("Space", false);
    EXPECT_FALSE(shown("LevelTitleCard")) << "a key skips it";
    EXPECT_TRUE(card()->done());

    play(3);
    // No key is pressed from here on: the card must still be up at 2 s and gone by 5 s.
    framesFor(2.0f);
    EXPECT_TRUE(shown("LevelTitleCard"));
    framesFor(3.0f);
    EXPECT_FALSE(shown("LevelTitleCard")) << "gone by itself";
}

}  // namespace curbside::testing
