/*
 * Checks the buttons by which the human picks where a tile is laid off: a button for a seat, then
 * sub-buttons at the two ends of that seat's melds. Apart from the start-up check, the tests lay
 * out a rack and melds through the table fixture, tap buttons by object name, and read back which
 * sub-buttons show, where they stand and what the melds hold. The seat press has to come first,
 * because it records the seat in IsleLevel and the sub-buttons then serve that seat's melds.
 * Before the human has opened, a seat press ends at a warning panel instead.
 */
#include "player/HumanTable.hpp"
#include "scenes/Scenes.hpp"

class IsleButtonTest : public HumanTable {
protected:
    GameObject& Right(int j) { return Object("SubIsleRight" + std::to_string(j)); }
    GameObject& Left(int j) { return Object("SubIsleLeft" + std::to_string(j)); }
    // How many of the right and of the left sub-buttons are shown, and that they are the first ones.
    std::pair<int, int> ShownSubButtons() {
        int right = 0, left = 0;
        for (int j = 0; j < IsleButton::kSubButtons; ++j) {
            if (Right(j).activeSelf()) {
                // The counter is compared before it is raised, so a gap fails: with sub-buttons 0
                // and 2 shown, the counter is still 1 when j is 2.
                EXPECT_EQ(right++, j) << "right sub-button " << j;
            }
            if (Left(j).activeSelf()) {
                EXPECT_EQ(left++, j) << "left sub-button " << j;
            }
        }
        return {right, left};
    }
    void Opened(const std::string& rack = "r6 . r2 . k2") {
        HumanDrew(rack);
        // The flags are set directly, with no opening meld laid. The bots need theirs too, because
        // the meld of a bot that has not opened takes no tile.
        Human().isOpened = true;
        for (int seat = 1; seat < 4; ++seat) BotAt(seat).isOpened = true;
    }
};

// The scene builds the panel hidden; one that a scene shows must be hidden by the start-up.
TEST_F(IsleButtonTest, TheStartUpHidesTheLayOffWarningPanel) {
    MakeEngine(kSeed);
    // The panel is switched on after the scene is built, so finding it hidden a frame later shows
    // that the start-up hid it.
    engine().RegisterScene("TableWithItsPanelShown", [](Scene& scene) {
        BuildSampleScene(scene, {});
        scene.FindByName("IsleWarningPanel")->SetActive(true);
    });
    engine().LoadScene("TableWithItsPanelShown");
    RunFrames(1);
    ASSERT_EQ(LabelText("IsleWarningPanelText"), "İşlenemez");
    EXPECT_FALSE(Shown("IsleWarningPanel"));
}

TEST_F(IsleButtonTest, BeforeOpeningASeatButtonOnlyShowsTheWarningPanelWhichItsCloseButtonHides) {
    HumanDrew("r6 . k2");
    Meld(2, "r3 r4 r5");
    ASSERT_FALSE(Shown("IsleWarningPanel"));
    // Seat 2 is pressed below, so a 3 still here afterwards shows that the press stopped before
    // recording its seat.
    Isle().IsleLevel = 3;
    Right(4).SetActive(true);  // left over from before: not this press's business

    Tap("IsleBtn2");

    EXPECT_TRUE(Shown("IsleWarningPanel"));
    EXPECT_EQ(Isle().IsleLevel, 3);
    EXPECT_TRUE(Right(4).activeSelf());
    EXPECT_FALSE(Right(0).activeSelf());
    EXPECT_FALSE(Left(0).activeSelf());
    Tap("IsleWarningPanelClose");
    EXPECT_FALSE(Shown("IsleWarningPanel"));
}

TEST_F(IsleButtonTest, ASeatButtonShowsTwoSubButtonsPerMeldOneTileStepBeyondItsEndsTurnedForTheSeat) {
    struct Case {
        int seat;
        Vector3 direction;  // beyond the meld's first tile
        float leftAngle;
        float rightAngle;
        bool humansTurn;  // the seat buttons work in any turn once the human has opened
    };
    // The right sub-button stands the same distance the opposite way from the last tile. For seat
    // 1 that is 0.615 down from the first tile and 0.615 up from the last.
    const Case cases[] = {{0, {-1, 0, 0}, 0, 180, true},
                          {1, {0, -1, 0}, 90, -90, false},
                          {2, {1, 0, 0}, 180, 0, true},
                          {3, {0, 1, 0}, -90, 90, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seat " + std::to_string(c.seat));
        Opened();
        if (!c.humansTurn) {
            Game().playersTurn = false;
            Game().canTakePieceFromMid = true;
        }
        // Melds of three and of four tiles, so a position worked out from a fixed meld length
        // would miss some of the ends.
        Meld(c.seat, "k3 k4 k5");
        Meld(c.seat, "b7 k7 y7 r7");
        Meld(c.seat, "b10 b11 b12 b13");
        Meld((c.seat + 1) % 4, "k9 k10 k11");  // another seat's meld gets no sub-button

        Tap("IsleBtn" + std::to_string(c.seat));

        EXPECT_EQ(Isle().IsleLevel, c.seat);
        EXPECT_EQ(ShownSubButtons(), std::make_pair(3, 3));
        for (int j = 0; j < 3; ++j) {
            const TileGroup& meld = Open().tileList[c.seat][j];
            const Vector3 first = meld.front()->Obj->transform.position;
            const Vector3 last = meld.back()->Obj->transform.position;
            const Transform& left = Left(j).transform;
            const Transform& right = Right(j).transform;
            for (auto [button, expected] : {std::make_pair(&left, first + c.direction * 0.615f),
                                            std::make_pair(&right, last - c.direction * 0.615f)}) {
                EXPECT_NEAR(button->position.x, expected.x, 1e-4) << "meld " << j;
                EXPECT_NEAR(button->position.y, expected.y, 1e-4) << "meld " << j;
                EXPECT_NEAR(button->position.z, expected.z, 1e-4) << "meld " << j;
            }
            EXPECT_EQ(left.rotation, Quaternion::Euler(0, 0, c.leftAngle));
            EXPECT_EQ(right.rotation, Quaternion::Euler(0, 0, c.rightAngle));
        }
    }
}

TEST_F(IsleButtonTest, RightSubButtonsLayOffAtAMeldsEndAndLeftOnesFromIndexSevenAtItsStart) {
    // The black 2 fits none of these melds and stays behind. Without it the second press would
    // find a single held tile, which ends the hand instead of laying off.
    Opened("r6 . r2 . k2");
    Meld(2, "k7 b7 y7");
    Meld(2, "b10 b11 b12");
    TileGroup& meld = Meld(2, "r3 r4 r5");

    Tap("IsleBtn2");
    Tap("SubIsleRight2");
    EXPECT_EQ(Picture(meld), "r3 r4 r5 r6");
    EXPECT_EQ(ShownSubButtons(), std::make_pair(0, 0));
    Tap("IsleBtn2");
    Tap("SubIsleLeft2");
    EXPECT_EQ(Picture(meld), "r2 r3 r4 r5 r6");

    EXPECT_EQ(Picture(Open().tileList[2][0]), "k7 b7 y7");
    EXPECT_EQ(Picture(Open().tileList[2][1]), "b10 b11 b12");
    // The owner pays five times each number laid: 6 x 5 for the red 6 and 2 x 5 for the red 2.
    EXPECT_FLOAT_EQ(Scores()[2], 40);
}

TEST_F(IsleButtonTest, ThePressedSeatButtonDecidesWhoseSubButtonsShowAndWhoseMeldsTheyServe) {
    Opened("r6 . k2 . b1");
    Meld(2, "r3 r4 r5");
    Meld(2, "k10 k11 k12");
    // The same run as seat 2's, in second copies, so the red 6 fits either and the pressed seat
    // has to decide. Picture leaves out the copy mark, hence the plain "r3 r4 r5 r6" below.
    TileGroup& seatOne = Meld(1, "r3' r4' r5'");
    // Taken after both of seat 2's melds are laid, since a reference to a meld holds until that
    // seat's next one.
    const TileGroup& seatTwo = Open().tileList[2][0];

    Tap("IsleBtn2");
    EXPECT_EQ(ShownSubButtons(), std::make_pair(2, 2));
    Tap("IsleBtn1");
    EXPECT_EQ(Isle().IsleLevel, 1);
    EXPECT_EQ(ShownSubButtons(), std::make_pair(1, 1));
    const Vector3 end = seatOne.back()->Obj->transform.position + Vector3{0, 0.615f, 0};
    EXPECT_NEAR(Right(0).transform.position.y, end.y, 1e-4);

    Tap("SubIsleRight0");
    EXPECT_EQ(Picture(seatOne), "r3 r4 r5 r6");
    EXPECT_EQ(Picture(seatTwo), "r3 r4 r5");
    EXPECT_FLOAT_EQ(Scores()[1], 30);
}

TEST_F(IsleButtonTest, ASubButtonPressThatLaysNothingOffAndTheCloseButtonBothHideEverySubButton) {
    Opened("k2 . b9");
    Meld(3, "r3 r4 r5");
    Meld(3, "y10 y11 y12");

    Tap("IsleBtn3");
    ASSERT_EQ(ShownSubButtons(), std::make_pair(2, 2));
    // Neither the black 2 nor the blue 9 goes before yellow 10-11-12, so this press reads the rack
    // in vain.
    Tap("SubIsleLeft1");
    EXPECT_EQ(ShownSubButtons(), std::make_pair(0, 0));
    EXPECT_EQ(Human().isleCount, 0);

    Tap("IsleBtn3");
    ASSERT_EQ(ShownSubButtons(), std::make_pair(2, 2));
    Tap("IsleCloseBtn");
    EXPECT_EQ(ShownSubButtons(), std::make_pair(0, 0));
    // Closing hides the sub-buttons but keeps the chosen seat.
    EXPECT_EQ(Isle().IsleLevel, 3);
}

TEST_F(IsleButtonTest, ASeatWithEightMeldsShowsTheSubButtonsOfItsFirstSevenOnly) {
    Opened("r6 . k2");
    // The run that the red 6 fits is laid last, at index 7, just past the last sub-button shown.
    const char* melds[] = {"k1 k2 k3",  "k4 k5 k6",  "k7 k8 k9",  "k10 k11 k12",
                           "b1 b2 b3",  "b4 b5 b6",  "b7 b8 b9",  "r3 r4 r5"};
    for (const char* m : melds) Meld(3, m);

    Tap("IsleBtn3");

    EXPECT_EQ(ShownSubButtons(), std::make_pair(7, 7));
    // Index 6 is the seventh meld, blue 7-8-9. For seat 3, beyond the first tile means up, hence
    // the offset in y.
    const Vector3 start = Open().tileList[3][6].front()->Obj->transform.position;
    EXPECT_NEAR(Left(6).transform.position.x, start.x, 1e-4);
    EXPECT_NEAR(Left(6).transform.position.y, start.y + 0.615f, 1e-4);
    // The eighth meld, which a red 6 would fit, has no sub-button to press.
    Tap("SubIsleRight6");
    EXPECT_EQ(Picture(Open().tileList[3][7]), "r3 r4 r5");
    EXPECT_TRUE(Held(PieceOf("r6")));
}
