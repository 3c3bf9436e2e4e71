#!/usr/bin/env python3
"""Shoots the game's screens through the driver, in every language and at 4:3, 16:9 and 21:9.

    tools/screens.py OUT [SCENES] [LANGUAGES] [SHAPES]

SCENES, LANGUAGES and SHAPES are comma-separated (default: all); the pictures are OUT/NAME_LANGUAGE_SHAPE.png.
Each scene is a fresh player: the terms accepted, the stored profile edited as the scene needs, then the
driver's commands of the scene. The release build's driver is used (AMBREL_DRIVE names another)."""

import json, os, shutil, subprocess, sys, tempfile, concurrent.futures as cf

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DRIVE = os.environ.get("AMBREL_DRIVE", os.path.join(ROOT, "build", "release", "bin", "ambrel-drive"))
LOCALES = {"en": "en_US.UTF-8", "de": "de_DE.UTF-8", "fr": "fr_FR.UTF-8", "es": "es_ES.UTF-8",
           "it": "it_IT.UTF-8", "pl": "pl_PL.UTF-8"}
SHAPES = {"43": "1440x1080", "169": "1920x1080", "219": "2520x1080", "720": "1280x720"}
ENV = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
FAR = 2100000000

def drive(data, lang, shape, lines, log, now):
    cmd = [DRIVE, "--data-dir", data, "--size", SHAPES[shape], "--locale", LOCALES[lang], "--now", str(now)]
    r = subprocess.run(cmd, input="\n".join(lines) + "\n", capture_output=True, text=True, env=ENV)
    with open(log, "a") as f:
        f.write(r.stderr[-30000:])
    return r.stdout.splitlines()

def quiet(p):
    p["collectionEvent"] = {"eventId": "christmas", "startTimestamp": 0, "deadlineTimestamp": FAR,
                            "endTimestamp": FAR, "tokens": 0, "pieces": [], "collectedTierReward": 0,
                            "isMainRewardCollected": False, "eventEndInfoShown": True, "eventFinished": True}

def run(scene, lang, shape, out, work):
    name = scene["name"]
    now = scene.get("now", 1798502400)
    data = os.path.join(work, f"{name}_{lang}_{shape}")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    log = data + ".log"
    if os.path.exists(log): os.remove(log)
    def fix(l):
        return ("shot " + os.path.join(out, f"{l[5:]}_{lang}_{shape}.png")) if l.startswith("shot ") else l
    lines = scene["lines"]
    if not scene.get("fresh"):
        drive(data, lang, shape, ["until button_agree_and_play 5", "tap button_agree_and_play",
                                   "until connect_group/play_btn 10"], log, now)
        path = os.path.join(data, "player_v1.json")
        p = json.load(open(path))
        if scene.get("quiet", True): quiet(p)
        p["global"]["lastSessionTimestamp"] = now
        scene["edit"](p)
        json.dump(p, open(path, "w"))
    answers = drive(data, lang, shape, [fix(l) for l in lines], log, now)
    bad = [(l, a[:200]) for l, a in zip(lines, answers) if '"ok":false' in a and not l.startswith("tap dialogue")]
    return name, lang, shape, bad, answers

def main(scenes, out, langs, shapes, jobs=4, work=None):
    # The players' folders take a few gigabytes over all languages and shapes: one made here goes at the end.
    own = work is None
    work = work or tempfile.mkdtemp(prefix="ambrel_screens_")
    os.makedirs(out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    tasks = [(s, l, sh) for s in scenes for l in langs for sh in shapes]
    try:
        with cf.ThreadPoolExecutor(jobs) as ex:
            for name, lang, shape, bad, answers in ex.map(lambda t: run(*t, out, work), tasks):
                print(name, lang, shape, "ok" if not bad else bad[:4], flush=True)
    finally:
        if own:
            shutil.rmtree(work, ignore_errors=True)


HOUSE = ["until connect_group/play_btn 10", "tap connect_group/play_btn", "until rooms/play_btn 15", "wait 2"]
SETTLE = (["tap dialogue/shade", "wait 0.4"] * 25) + ["wait 1"]
CALM = SETTLE + ["key back", "wait 1.5"]
# A short flick turns one room; a long fast one carries on past the next.
NEXT_ROOM = ["drag 3 0 -3 0 0.1", "wait 1.5"]
PREV_ROOM = ["drag -3 0 3 0 0.1", "wait 1.5"]
LESSONS = ["tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location", "unlock_challenges_1",
           "unlock_challenges_2", "pet_1", "pet_2", "pet_3", "challenges_1", "hourly_coins", "booster_activation"]

def rich(level=210, pets=("dog",), hourly=True, lessons=True, extra=None, **kw):
    def edit(p):
        g = p["global"]
        g["levelsCompleted"] = level
        g["totalLevelsCompleted"] = level
        g["challengesEnabled"] = level >= 30
        g["coins"] = 24500
        g["totalStars"] = 42
        g["hourlyCoinsEnabled"] = hourly
        g["boostersUnlocked"] = [True, True, True]
        g["boostersQuantity"] = [2, 1, 3]
        if lessons: p["completedTutorials"] = LESSONS
        if pets:
            p["pets"] = {"selectedPetId": pets[0], "lastFreePetFoodTimestamp": 0, "premiumFood": 2,
                         "petsStates": [{"petId": x, "foodSecondsEaten": 0, "foodSecondsPurchased": 3600} for x in pets]}
        p["unlockedLocations"] = ["paris", "new_york", "alps", "greece", "hawaii", "japan", "savanna", "siberia"][:max(1, min(8, level // 12))]
        g.update(kw)
        if extra: extra(p)
    return edit

def close(path): return [f"tap {path}", "wait 1"]

SCENES = [
    dict(name="startup", fresh=True, lines=["until button_agree_and_play 5", "wait 1", "shot s01_consent",
         "tap button_agree_and_play", "until connect_group/play_btn 10", "wait 1", "shot s02_start",
         "tap connect_group/login_btn", "wait 1.5", "shot s03_login"]),
    dict(name="first", fresh=True, lines=["until button_agree_and_play 5", "tap button_agree_and_play",
         "until connect_group/play_btn 10", "tap connect_group/play_btn", "wait 6", "shot t01_lesson", "wait 3",
         "shot t02_lesson"]),
    # The house at level 30 (living room and the dressing room), its windows and the shop.
    dict(name="house", edit=rich(60), lines=HOUSE + SETTLE + ["wait 1", "shot h01_offer", "key back", "wait 1.5",
         "shot h02_room", "tap rooms/$down_quest_btn/quest_btn", "wait 1.5", "shot h03_quest"] + close("quest_window/root/close") +
         ["tap rooms/settings_btn", "wait 1.5", "shot h04_settings", "tap language_button/button", "wait 1", "shot h05_languages",
          "key back", "wait 0.5", "key back", "wait 1", "tap hud/$top_coins_panel/counter_root/plus_btn", "wait 2", "shot h06_shop",
          "tap shop/root/header_buttons/bundles_btn", "wait 1.5", "shot h07_shop_bundles",
          "tap shop/root/header_buttons/coins_btn", "wait 1.5", "shot h08_shop_coins",
          "tap shop/root/header_buttons/food_btn", "wait 1.5", "shot h09_shop_food",
          "tap shop/root/header_buttons/coins_btn", "wait 1.5", "tap coins/card_coins(Clone)/button", "wait 1.5", "shot h10_purchase_sheet",
          "tap test_purchase_sheet(Clone)/root/deliver", "wait 2.5", "shot h10b_purchase_reveal", "wait 3", "shot h10c_purchase_reveal",
          "tap inventory/window_base/root/collect_button", "wait 6"] + PREV_ROOM + ["shot h11_living",
          "tap rooms/play_btn", "wait 1.5", "shot h12_entry", "tap location_window/root/close", "wait 1", "tap hud/$top_collecting_button", "wait 1.5", "shot h13_hourly"] + close("collecting_window/root/close") + ["key back", "wait 1", "shot h14_exit"]),
    dict(name="rooms", edit=rich(1002), lines=HOUSE + CALM + ["shot r04_attic"] + PREV_ROOM + ["shot r03_kitchen"] + PREV_ROOM +
         ["shot r02_dressing"] + PREV_ROOM + ["shot r01_living"]),
    dict(name="table", edit=rich(30, pets=()), lines=HOUSE + CALM + ["tap rooms/play_btn", "wait 1.5", "tap location_window/root/play_btn",
         "wait 5", "shot l01_table", "key back", "wait 1", "shot l02_pause", "key back", "wait 1", "bot on", "wait 40", "bot off", "shot l03_win", "wait 4", "shot l04_win"]),
    dict(name="challenges", edit=rich(60, pets=("dog", "cat")), lines=HOUSE + CALM + ["tap rooms/$down_challenges_button/challenges_btn", "wait 3",
         "shot c01_selector", "tap new_york/content/available/locked/button", "wait 2", "shot c02_unlock",
         "tap unlock_location_window/root/button_stars", "wait 4", "shot c03_selector", "drag 5 0 -5 0 0.1", "wait 1.5", "shot c04_selector_next",
         "drag -5 0 5 0 0.1", "wait 1.5", "tap new_york/content/available/unlocked/button", "wait 3", "shot c05_board",
         "tap $top_challenges_help/help_btn", "wait 1.5", "shot c06_help", "tap challenges_help_window/root/close", "wait 1",
         "tap challenges/$down_challenges_back/back_btn", "wait 2", "tap challenges/$down_challenges_back/back_btn", "wait 3",
         "tap pet_slot/$down_pet_btn", "wait 3", "shot p01_pets", "drag 4 0 -4 0 0.1", "wait 1.5", "shot p02_pets_next",
         "drag -4 0 4 0 0.1", "wait 1.5", "tap pets/carousel/pages/dog/content/available/unlocked/common/info/info_button", "wait 1.5", "shot p03_pet_info"]),
    # The coin jar on the hourly button, and its offer in the shop and in its own window.
    dict(name="jar", edit=rich(45, coinJarType=1, coinJarSavedCapacity=3, coinJarLastSavedCapacityTimestamp=1798502400),
         lines=HOUSE + CALM + ["shot x01_jar_button", "tap hud/$top_collecting_button", "wait 1.5", "shot x01b_jar_window"]),
    dict(name="jaroffer", edit=rich(45, activeOfferName="coin_jar", activeOfferTimestamp=1798502400 + 10800,
         activatedOffers=["coin_jar"], hourlyCoinsTakenCount=6, coinJarOfferedAt=6),
         lines=HOUSE + SETTLE + ["shot x02_jar_offer", "key back", "wait 1.5", "tap hud/$top_coins_panel/counter_root/plus_btn", "wait 2",
                                 "shot x02b_jar_shop"]),
    dict(name="extras", edit=rich(45, extra=lambda p: p["enabledFeatures"].append("dev_mode")), lines=HOUSE + CALM +
         ["key c", "wait 0.5", "debug Activate SMALL event", "wait 0.5", "key c", "wait 4", "shot x03_small_event", "wait 3", "shot x04_small_event"] + SETTLE +
         ["tap hud/events/small_event_root/$left_small_event_btn", "wait 1.5", "shot x04b_small_event_window"]),
    dict(name="trophy", edit=rich(80, extra=lambda p: p.update(activeEventTrophy={"trophyId": "valentines", "deadlineTimestamp": 1798502400 + 7 * 86400,
         "lastUseTimestamp": 1798502400 - 86400, "awardExpired": False})), lines=HOUSE + ["wait 4", "shot x05_trophy_info", "wait 2", "shot x06_trophy_info"]),
    dict(name="event", quiet=False, now=1798279200 + 3600, edit=rich(50), lines=HOUSE + ["wait 3", "shot e01_event_unlock",
         "tap unlock_event_info_window/root/open", "wait 3", "shot e02_event"]),
]

SCENES.append(dict(name="readme", edit=rich(150), lines=HOUSE + CALM + ["challenge savanna", "wait 6", "shot m01_challenge", "tap 0 -1", "wait 1.5", "tap 0 -1", "wait 1.5", "shot m02_challenge", "screen"]))

# The level's ends and the table's lessons: a table played into a dead end (its deck drawn to the last
# card, in this seed's order) for the out-of-moves lesson, the end window and the consolation prize; the
# streak lesson of the second level; a won level's suitcase as it opens.
ENTER = HOUSE + CALM + ["tap rooms/play_btn", "wait 1.5", "tap location_window/root/play_btn", "wait 5"]
DEAD_END = [94, 15, 39, 19, 20, 4, 2, 22, 40, 31, 50, 9, 5, 17, 26, 49, 42, 52, 10, 36, 43, 14, 7, 8, 48, 33, 44, 1, 16,
            29, 34, 35, 28, 3, 41]
SCENES += [
    dict(name="lost", edit=rich(30, pets=()), lines=ENTER + [x for c in DEAD_END for x in (f"tap level/CardObjects/card{c}", "wait 0.6")] +
         ["wait 2", "shot l05_no_moves_lesson", "tap $down_no_more_moves/no_more_moves", "wait 1.5", "shot l06_end_level",
          "tap end_game_window/root/yes", "wait 1.4", "shot l07_lost"]),
    dict(name="streak", edit=rich(1, pets=(), hourly=False, lessons=False, extra=lambda p: p.update(completedTutorials=["tutorial_1"])),
         lines=HOUSE + ["tap rooms/play_btn", "wait 2", "tap location_window/root/play_btn", "wait 6", "shot l08_streak_lesson"]),
    # The suitcase open with its rewards and the pet's present, then the rewards on their way after Claim
    # (by 3 s after it the screen is already changing).
    dict(name="reveal", edit=rich(30), lines=ENTER + ["bot on", "wait 40", "bot off", "wait 4", "shot l11_reveal",
         "tap level_end/congratulations/button_claim", "wait 0.8", "shot l09_reveal", "wait 0.8", "shot l10_reveal"]),
    # The README's pictures: a trophy at work on the table, a challenges board on its way, a running
    # collection event.
    dict(name="readme_trophy", edit=rich(80, extra=lambda p: p.update(activeEventTrophy={"trophyId": "family_barbecue",
         "deadlineTimestamp": 1798502400 + 7 * 86400, "lastUseTimestamp": 1798502400 - 86400, "awardExpired": False})),
         lines=ENTER[:-1] + ["wait 3.8", "shot m03_trophy"]),
    dict(name="readme_board", edit=rich(150, extra=lambda p: p["challenges"].update(challengesSetsState=[
         {"location": "new_york", "isSetUnlocked": True, "challengesCompleted": 4, "isRewardWaiting": False}])),
         lines=HOUSE + CALM + ["tap rooms/$down_challenges_button/challenges_btn", "wait 3",
                               "tap new_york/content/available/unlocked/button", "wait 3", "shot m04_board"]),
    dict(name="readme_event", quiet=False, now=1798279200 + 3 * 86400, edit=rich(50, extra=lambda p: p.update(collectionEvent={
         "eventId": "christmas", "startTimestamp": 1798279200, "deadlineTimestamp": 1798279200 + 39 * 86400,
         "endTimestamp": 1798279200 + 39 * 86400, "tokens": 42, "pieces": [1, 0, 2, 1, 0, 0, 1, 0, 0], "collectedTierReward": 1,
         "isMainRewardCollected": False, "eventEndInfoShown": False, "eventFinished": False})),
         lines=HOUSE + CALM + ["tap hud/events/$left_event_button", "wait 3", "shot m05_event"]),
]

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    pick = lambda i, all_: sys.argv[i].split(",") if len(sys.argv) > i and sys.argv[i] else list(all_)
    names = pick(2, [s["name"] for s in SCENES])
    chosen = [s for s in SCENES if s["name"] in names]
    main(chosen, out, pick(3, LOCALES), pick(4, SHAPES), jobs=int(os.environ.get("AMBREL_JOBS", "2")))
