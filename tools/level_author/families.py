"""The shape families and their variations: every recipe that the game's layouts are made from.

Each entry is (name, groups); names are stable, since playlists and measured results refer to them."""

import math

import shapes as sh

ANIMALS = {
    "cat": ["#...#", "##.##", "#####", "#.#.#", ".###.", "..#.."],
    "fish": ["..##...", ".####.#", "#######", ".####.#", "..##..."],
    "bird": ["..##..", ".####.", "######", "..##..", ".#..#."],
    "butterfly": ["##.##", "#####", ".###.", "#####", "##.##"],
    "turtle": [".###.", "#####", "#####", "#.#.#"],
    "owl": ["#...#", "#####", "#.#.#", "#####", ".###."],
    "crab": ["#.....#", "##...##", ".#####.", "#######", "#.#.#.#"],
    "whale": ["......#", "#####.#", "#######", ".#####."],
    "snail": ["..###..", ".#...#.", ".#.#.#.", "#######"],
    "rabbit": [".#.#.", ".#.#.", ".###.", "#####", ".###."],
    "elephant": [".####..", "######.", "######.", "#.##.#.", "#....#."],
    "fox": ["#...#", "##.##", "#####", ".###.", "..#.."],
    "bee": ["#...#", ".#.#.", "#####", ".###.", "#####", ".###."],
    "duck": [".##....", "###....", ".######", ".#####.", "..###.."],
}

HEARTS = {
    "tiny": ["##.##", "#####", ".###.", "..#.."],
    "tiny_outline": ["##.##", "#.#.#", ".#.#.", "..#.."],
    "small": [".##.##.", "#######", ".#####.", "..###..", "...#..."],
    "outline": [".##.##.", "#..#..#", "#.....#", ".#...#.", "..#.#..", "...#..."],
    "big": [".###.###.", "#########", "#########", ".#######.", "..#####..", "...###...", "....#...."],
    "big_outline": [".###.###.", "#...#...#", "#.......#", ".#.....#.", "..#...#..", "...#.#...", "....#...."],
}

LETTERS = {
    "A": [".#.", "#.#", "###", "#.#", "#.#"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "O": [".#.", "#.#", "#.#", "#.#", ".#."],
    "T": ["###", ".#.", ".#.", ".#.", ".#."], "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."], "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Y": ["#.#", "#.#", ".#.", ".#.", ".#."], "M": ["#...#", "##.##", "#.#.#", "#...#", "#...#"],
    "W": ["#...#", "#...#", "#.#.#", "##.##", "#...#"], "L": ["#..", "#..", "#..", "#..", "###"],
    "E": ["###", "#..", "###", "#..", "###"], "C": [".##", "#..", "#..", "#..", ".##"],
    "S": [".##", "#..", ".#.", "..#", "##."], "Z": ["###", "..#", ".#.", "#..", "###"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"], "K": ["#.#", "##.", "#..", "##.", "#.#"],
    "J": ["..#", "..#", "..#", "#.#", ".#."], "P": ["##.", "#.#", "##.", "#..", "#.."],
}
WORDS = ["HI", "OK", "AMI", "SUN", "JOY", "LOVE", "WOW", "YAY", "ZEN", "SKY", "MOM", "TEA", "CAT", "ICE", "SPA",
         "AHOY", "HUT", "NICE", "POP", "AXE"]

LANDMARKS = {
    "tower": ["..#..", "..#..", ".###.", ".#.#.", "##.##", "#...#"],
    "pyramid": ["...#...", "..###..", ".#####.", "#######"],
    "pagoda": [".###.", "#####", ".#.#.", "#####", ".#.#.", "#####"],
    "bridge": ["#######", "#.....#", "##...##", "#.....#"],
    "castle": ["#.#.#.#", "#######", "##...##", "##.#.##"],
    "skyline": ["...#....", ".#.#..#.", "##.##.##", "########"],
    "temple": [".#####.", "#######", "#.#.#.#", "#.#.#.#", "#######"],
    "mountain": ["...#...", "..###..", ".##.##.", "##...##"],
    "lighthouse": ["..#..", ".###.", "..#..", ".###.", ".###.", "#####"],
    "windmill": ["#...#", ".#.#.", "..#..", ".#.#.", "#.#.#", "..#.."],
    "arch": [".#####.", "##...##", "#.....#", "#.....#"],
    "clock_tower": ["..#..", ".###.", ".#.#.", ".###.", ".###.", ".###."],
    "igloo": ["..###..", ".#####.", "#######", "###.###"],
    "ferris_wheel": [".###.", "#...#", "#.#.#", "#...#", ".###.", "#...#"],
}

# Things drawn on a grid of cards: everyday objects, plants and a few more animals.
OBJECTS = {
    "house": ["....#....", "...###...", "..#####..", ".#######.", ".##...##.", ".##.#.##.", ".##.#.##."],
    "pine": ["....#....", "...###...", "..#####..", ".#######.", "....#....", "....#...."],
    "umbrella": ["...###...", ".#######.", "#########", "....#....", "....#....", "..#.#....", "...#....."],
    "anchor": ["...#...", "..###..", "...#...", "...#...", "#..#..#", ".#####."],
    "key": [".##......", "#..#.....", "#..######", "#..#..#.#", ".##......"],
    "teacup": ["########.", ".######.#", ".######.#", "..####.#.", "#########"],
    "sailboat": ["....#....", "....##...", "....###..", "....####.", "#########", ".#######."],
    "rocket": ["..#..", ".###.", ".###.", ".###.", "#####", "#.#.#"],
    "crown": ["#...#...#", "##.###.##", "#########", "#########"],
    "bell": ["...#...", "..###..", ".#####.", ".#####.", "#######", "...#..."],
    "mushroom": ["..#####..", ".#######.", "#########", "...###...", "...###..."],
    "gem": ["...#...", "..###..", ".#####.", "#######", ".#####.", "..###..", "...#..."],
    "arrow": ["....#..", "....##.", "#######", "....##.", "....#.."],
    "apple": ["...#...", ".##.##.", "#######", "#######", ".#####.", "..#.#.."],
    "cactus": ["...#...", "#..#...", "#..#..#", "####..#", "...####", "...#...", "...#..."],
    "ghost": ["..###..", ".#####.", "##.#.##", "#######", "#######", "#.#.#.#"],
    "car": ["...###...", "..#.#.#..", "#########", "#########", ".#.....#."],
    "hourglass": ["#####", ".###.", "..#..", ".###.", "#####"],
    "note": ["..#####", "..#...#", "..#...#", "..#...#", "###.###", "###.###"],
    "flag": ["#######", "#######", "#######", "#......", "#......", "#......"],
    "cherries": ["....##.", "...#..#", "..#...#", ".##..##", "###.###", ".#...#."],
    "kite": ["..#....", ".###...", "#####..", ".###...", "..#....", "...#...", "....#.."],
    "cross": ["..###..", "..###..", "#######", "..###..", "..###.."],
    "snowflake": ["#.#.#", ".###.", "#####", ".###.", "#.#.#"],
    "teapot": ["...#.....", "..###....", "#.#####.#", ".#######.", "..#####.."],
    "penguin": ["..###..", ".#.#.#.", ".#####.", "##.#.##", ".#####.", "..#.#.."],
    "octopus": [".#####.", "#######", "#.###.#", "#######", "#.#.#.#", "#.#.#.#"],
    "giraffe": ["##....", ".#....", ".#....", ".####.", ".####.", ".#..#."],
    "trophy": ["#######", "#.###.#", ".#####.", "..###..", "...#...", "..###.."],
    "top_hat": ["..###..", "..###..", "..###..", "..###..", "#######"],
    "tent": ["...#...", "..###..", ".#####.", "###.###", "##...##"],
    "star": ["....#....", "...###...", "#########", ".#######.", "..#####..", ".###.###.", "##.....##"],
    "ladder": ["#...#", "#####", "#...#", "#####", "#...#", "#####"],
    "gift": [".#...#.", "..#.#..", "#######", "#..#..#", "#######", "#..#..#", "#######"],
    "tulip": ["#.#.#", "#####", "#####", ".###.", "..#..", "#.#.#", ".###."],
    "balloon": [".###.", "#####", "#####", ".###.", "..#..", "...#.", "..#.."],
    "cake": ["...#.#.#...", "..#######..", "..#######..", ".#########.", "###########"],
    "train": ["..#........", "####.######", "####.######", "###########", ".#.#.#..#.#"],
    "steamer": ["...#...#...", "...#...#...", ".#########.", "###########", ".#########.", "..#######.."],
    "bus": ["###########", "#.#.#.#.#.#", "###########", "###########", ".##.....##."],
    "fort": ["#.#.....#.#", "###.#.#.###", "###########", "###.....###", "###..#..###"],
    "bottle": ["..#..", "..#..", ".###.", "#####", "#####", "#####", "#####"],
    "chair": ["#....", "#....", "#....", "#####", "#...#", "#...#"],
    "saucer": ["....###....", "...#####...", ".#########.", "###########", ".#.#.#.#.#.", "..#.....#.."],
}

# Letters five cards wide and seven high, each on a table of its own.
TALL_LETTERS = {
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".####", "#....", "#....", "#..##", "#...#", "#...#", ".###."],
    "J": ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "N": ["#...#", "##..#", "#.#.#", "#.#.#", "#.#.#", "#..##", "#...#"],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "Z": ["#####", "#...#", "...#.", "..#..", ".#...", "#...#", "#####"],
}


def _word(text):
    rows = [""] * 5
    for k, ch in enumerate(text):
        for r in range(5):
            rows[r] += ("." if k else "") + LETTERS[ch][r]
    return rows


def _mirror_fill(rows):
    """Makes a picture exactly symmetric by copying its left half onto its right."""
    out = []
    for row in rows:
        w = len(row)
        out.append("".join(row[k] if k < (w + 1) // 2 else row[w - 1 - k] for k in range(w)))
    return out


def _picture(rows, dx, dy, top=2.8):
    return sh.picture(rows, dx=dx, dy=dy, top=top)


# Card centres may span this much from top row to bottom row and still stay on the table.
PICTURE_SPAN = 4.4


def _tall_picture(rows, dx):
    """A picture spread over the table's full height, so that each row shows as a band of its own rather
    than a sliver and the cards do not read as a row of piles. The row pitch leaves cards two rows apart
    either clearly overlapping or clearly apart."""
    return sh.picture(rows, dx=dx, dy=min(1.1, PICTURE_SPAN / (len(rows) - 1)), top=2.8)


def _ray(cx, cy, r, t, sx=1.5, sy=0.62):
    """A card standing out from a middle, its length along the ray at angle t (degrees)."""
    return sh.single(cx + r * math.cos(math.radians(t)) * sx, cy + r * math.sin(math.radians(t)) * sy, t - 90)


def _loop(rx, ry, cx=0.0, cy=0.8, start=90.0, sweep=360.0, clear_of=()):
    return sh.bridged(sh.ellipse(rx, ry, cx, cy, start, sweep), clear_of=clear_of, closed=abs(sweep) >= 360)


def sun(rays=8):
    """Rays standing out round a disc, which lies on them, and a card in its middle."""
    groups = [_ray(0.0, 0.8, 3.7, 90 + 360 * k / rays) for k in range(rays)]
    return groups + _loop(2.7, 1.35, clear_of=sh.poses(groups)) + [sh.single(0.0, 0.8)]


def smiley():
    """A round face lying on its eyes and smile."""
    face = _loop(4.4, 2.15)
    eyes = [sh.single(-1.9, 1.5), sh.single(1.9, 1.5)]
    smile = [sh.single(-1.4, 0.15, -25), sh.single(0.0, -0.2), sh.single(1.4, 0.15, 25)]
    return eyes + smile + face


def glasses():
    """Two rims and the bridge between them."""
    left = _loop(2.5, 1.5, cx=-3.4)
    right = _loop(2.5, 1.5, cx=3.4, clear_of=sh.poses(left))
    return left + right + [sh.single(0.0, 1.5)]


def crescent():
    """A waxing moon: the outer rim round from its top horn to the bottom one, then the inner rim back."""
    def curve(f):
        if f < 0.6:
            t = math.radians(80 + 200 * f / 0.6)
            return 0.8 + 3.6 * math.cos(t), 0.8 + 2.2 * math.sin(t)
        t = math.radians(280 - 200 * (f - 0.6) / 0.4)
        return 2.6 + 3.4 * math.cos(t) * 0.8, 0.8 + 2.0 * math.sin(t)
    return sh.bridged(curve)


def bicycle():
    """Two wheels and the frame that joins their hubs."""
    wheels = _loop(2.3, 1.2, cx=-4.6, cy=-0.3) + _loop(2.3, 1.2, cx=4.6, cy=-0.3)
    frame = sh.bridged(sh.broken_line([(-4.6, -0.3), (-1.4, 2.2), (2.4, 2.2), (4.6, -0.3)]),
                     clear_of=sh.poses(wheels))
    return wheels + frame


def _gate():
    """A great arch over a small one, as a gateway through a wall."""
    outer = sh.arch(rx=5.4, ry=2.9, pillar=1)
    return outer + sh.arch(rx=2.6, ry=1.6, pillar=1, clear_of=sh.poses(outer))


def _bridge():
    """A road of cards carried over three vaults."""
    deck = [sh.single(x * 1.5, 2.7) for x in range(-5, 6)]
    return sh.arcade(3, 5.0, base=-0.9, ry=1.4, pillar=1, clear_of=sh.poses(deck)) + deck


def _aqueduct():
    """Two tiers of vaults, the upper of smaller ones."""
    low = sh.arcade(2, 7.4, base=-0.9, ry=1.6, pillar=1)
    return low + sh.arcade(4, 3.7, base=1.9, ry=1.0, pillar=1, clear_of=sh.poses(low))


def pinwheel(hands=6, count=3, spread=40, drop=1.0, reach=2.6):
    """Small hands of cards turned outwards round a middle card, as the sails of a pinwheel."""
    groups = []
    for k in range(hands):
        t = 90 + 360 * k / hands
        groups += sh.fan_at(reach * math.cos(math.radians(t)) * 1.4, 0.8 + reach * math.sin(math.radians(t)) * 0.7,
                            count, spread, drop, t - 90)
    return groups + [sh.single(0.0, 0.8)]


def recipes():
    out = []

    def add(name, groups):
        out.append((name, groups))

    # Peaks: from one small hill to four of five rows.
    k = 0
    for count, rows, spacing, dx, dy, base in [
        (1, 3, 0, 1.5, 0.75, False), (1, 4, 0, 1.5, 0.7, False), (2, 3, 6.0, 1.5, 0.75, False),
        (3, 2, 5.6, 1.5, 0.75, False), (3, 3, 5.6, 1.5, 0.75, False), (3, 3, 5.6, 1.5, 0.75, True),
        (2, 4, 7.0, 1.5, 0.7, False), (3, 4, 5.8, 1.45, 0.68, False), (4, 3, 4.6, 1.45, 0.7, False),
        (2, 3, 5.0, 1.5, 0.75, True), (4, 2, 4.4, 1.5, 0.8, True), (1, 5, 0, 1.5, 0.6, False),
        (2, 5, 7.4, 1.45, 0.6, False), (3, 3, 6.2, 1.0, 0.62, False), (4, 3, 4.4, 1.0, 0.62, False),
        (1, 4, 0, 1.0, 0.62, False), (5, 2, 3.5, 1.5, 0.8, False), (2, 2, 5.0, 1.5, 0.8, True),
        (4, 4, 4.5, 1.0, 0.6, False), (1, 3, 0, 1.0, 0.62, True), (2, 3, 6.6, 1.2, 0.7, False),
        (3, 4, 5.8, 1.45, 0.68, True), (2, 5, 7.6, 1.45, 0.6, True), (3, 5, 5.9, 1.0, 0.55, True),
        (2, 6, 7.8, 1.2, 0.5, False), (1, 6, 0, 1.45, 0.55, True), (3, 4, 6.0, 1.2, 0.62, True),
    ]:
        k += 1
        add(f"peaks_{k:02d}", sh.peaks(count, rows, spacing, dx, dy, base_row=base))

    # Columns: piles of different heights side by side.
    for k, (heights, dx, dy, tilt) in enumerate([
        ([2, 3, 4, 3, 2], 1.55, 0.55, 0), ([3, 4, 5, 4, 3], 1.55, 0.5, 0), ([4, 3, 2, 3, 4], 1.55, 0.55, 0),
        ([2, 3, 4, 5, 4, 3, 2], 1.55, 0.5, 0), ([3, 3, 3, 3, 3, 3, 3], 1.55, 0.55, 0),
        ([5, 4, 3, 2, 3, 4, 5], 1.55, 0.5, 0), ([2, 4, 2, 4, 2, 4, 2], 1.55, 0.55, 0),
        ([3, 4, 5, 6, 5, 4, 3], 1.55, 0.45, 0), ([4, 4, 4, 4, 4, 4, 4, 4, 4], 1.55, 0.5, 0),
        ([2, 3, 4, 5, 6, 5, 4, 3, 2], 1.55, 0.45, 0), ([6, 5, 4, 3, 4, 5, 6], 1.55, 0.45, 0),
        ([3, 5, 3, 5, 3], 1.55, 0.5, 8), ([4, 2, 4, 2, 4, 2, 4], 1.55, 0.5, 6), ([5, 5, 5, 5, 5], 1.55, 0.45, 0),
        ([2, 2, 3, 3, 4, 3, 3, 2, 2], 1.55, 0.55, 0), ([1, 2, 3, 4, 5, 4, 3, 2, 1], 1.55, 0.5, 0),
        ([4, 5, 6, 5, 4], 1.55, 0.42, 5), ([3, 2, 3, 2, 3, 2, 3, 2, 3], 1.55, 0.55, 0),
        ([2, 5, 2, 5, 2], 1.6, 0.5, 0), ([6, 4, 2, 4, 6], 1.6, 0.45, 0),
        ([4, 5, 4, 5, 4, 5, 4, 5, 4], 1.55, 0.45, 0), ([5, 5, 5, 5, 5, 5, 5, 5, 5], 1.55, 0.42, 0),
        ([3, 4, 5, 6, 7, 6, 5, 4, 3], 1.55, 0.38, 0), ([6, 5, 4, 5, 6, 5, 4, 5, 6], 1.55, 0.4, 0),
        ([7, 6, 5, 4, 5, 6, 7], 1.55, 0.36, 0), ([4, 6, 4, 6, 4, 6, 4, 6, 4], 1.55, 0.4, 4),
        ([5, 4, 5, 4, 5, 4, 5, 4, 5], 1.55, 0.45, 0), ([3, 5, 6, 5, 3, 5, 6, 5, 3], 1.55, 0.42, 0),
        ([6, 6, 5, 5, 4, 5, 5, 6, 6], 1.55, 0.4, 0), ([4, 5, 6, 7, 6, 5, 4], 1.6, 0.36, 3),
    ], 1):
        add(f"columns_{k:02d}", sh.columns(heights, dx, dy, tilt=tilt))

    # Waves: one to three rows rolling across the table.
    for k, (rows, count, dx, amp, period, gap, phase) in enumerate([
        (1, 11, 1.1, 0.5, 6, 1.2, 0), (2, 9, 1.15, 0.55, 6, 1.2, 0), (2, 11, 1.1, 0.45, 5, 1.1, 3.14),
        (3, 9, 1.15, 0.4, 6, 0.95, 0), (2, 13, 1.05, 0.4, 4.5, 1.2, 0), (3, 11, 1.1, 0.35, 5, 0.9, 3.14),
        (1, 13, 1.05, 0.6, 5, 1.2, 1.57), (2, 7, 1.2, 0.6, 7, 1.25, 0), (3, 13, 1.05, 0.3, 4.5, 0.85, 0),
        (2, 9, 1.15, 0.7, 8, 1.3, 3.14), (1, 9, 1.15, 0.7, 8, 1.2, 0), (3, 7, 1.2, 0.45, 7, 1.0, 3.14),
        (2, 15, 1.05, 0.35, 4, 1.15, 0), (3, 15, 1.05, 0.3, 4, 0.9, 1.57), (2, 11, 1.1, 0.6, 6, 1.3, 1.57),
        (1, 15, 1.05, 0.45, 3.6, 1.2, 0), (3, 9, 1.15, 0.55, 9, 0.95, 1.57), (2, 13, 1.05, 0.6, 6.5, 1.25, 3.14),
        (3, 15, 1.05, 0.35, 7, 0.95, 0), (3, 13, 1.1, 0.4, 8, 0.95, 3.14), (4, 11, 1.1, 0.3, 7, 0.8, 0),
        (3, 15, 1.1, 0.3, 8, 0.9, 1.57), (4, 13, 1.15, 0.3, 9, 0.78, 0), (3, 17, 1.05, 0.3, 8, 0.9, 3.14),
    ], 1):
        add(f"waves_{k:02d}", sh.waves(rows, count, dx, amp, period, gap, phase=phase))

    # Walls of bricks.
    for k, (rows, count, dx, dy, stagger) in enumerate([
        (2, 7, 1.5, 0.8, True), (3, 7, 1.5, 0.8, True), (3, 9, 1.5, 0.75, True), (4, 7, 1.5, 0.7, True),
        (4, 9, 1.5, 0.7, True), (3, 5, 1.5, 0.8, True), (5, 7, 1.5, 0.62, True), (2, 11, 1.5, 0.8, True),
        (3, 11, 1.5, 0.75, True), (4, 5, 1.5, 0.7, True),
        (5, 5, 1.5, 0.6, True), (3, 9, 1.5, 0.75, False), (4, 11, 1.5, 0.65, True),
        (5, 9, 1.5, 0.6, True), (4, 11, 1.5, 0.62, False), (5, 7, 1.5, 0.55, False), (6, 7, 1.5, 0.5, True),
        (5, 11, 1.5, 0.58, True), (4, 11, 1.5, 0.7, True), (6, 9, 1.5, 0.5, True), (5, 9, 1.5, 0.55, False),
    ], 1):
        add(f"wall_{k:02d}", sh.wall(rows, count, dx, dy, stagger=stagger))

    # Arcs and rainbows around a point below the table.
    for k, (count, radius, spread, cy, layers, gap) in enumerate([
        (9, 6.0, 110, -4.2, 1, 1.0), (11, 6.5, 120, -4.5, 2, 1.0), (13, 7.0, 130, -4.8, 2, 1.1),
        (9, 5.0, 100, -3.4, 2, 1.1), (11, 6.0, 140, -4.0, 1, 1.0), (15, 7.5, 130, -5.2, 3, 1.0),
        (13, 6.5, 150, -4.4, 2, 1.2), (9, 5.5, 80, -3.8, 3, 0.9), (7, 4.5, 90, -3.0, 2, 1.0),
        (17, 8.0, 120, -5.6, 3, 1.0), (11, 5.5, 110, -3.6, 3, 0.9), (13, 7.0, 110, -5.0, 1, 1.0),
        (15, 7.0, 150, -5.0, 2, 1.1), (9, 6.0, 70, -4.4, 3, 0.8), (19, 8.5, 130, -6.0, 2, 1.0),
        (11, 7.0, 90, -5.0, 3, 0.9), (7, 5.0, 60, -3.6, 3, 0.8), (13, 6.0, 120, -4.2, 3, 1.0),
    ], 1):
        add(f"arc_{k:02d}", sh.arc(count, radius, spread, cy, layers, gap))

    # Fans: hands of cards, one in the middle or one on each side.
    for k, (count, spread, drop, cx, mirrored) in enumerate([
        (7, 90, 0.9, 0, False), (9, 100, 1.0, 0, False), (5, 70, 0.9, 4.5, True), (7, 80, 1.0, 4.8, True),
        (6, 80, 1.2, 5.0, True), (11, 120, 1.1, 0, False), (5, 60, 3.0, 4.4, True), (7, 60, 3.4, 0, False),
        (9, 70, 3.6, 0, False), (6, 100, 0.9, 5.6, True), (8, 110, 1.0, 5.0, True), (13, 140, 1.2, 0, False),
        (4, 60, 0.9, 6.0, True), (5, 50, 3.2, 5.2, True), (9, 130, 1.0, 0, False), (7, 50, 3.0, 5.0, True),
    ], 1):
        groups = sh.fan(count, spread, drop, cx=cx, mirrored_at=0 if mirrored else None)
        if k in (7, 8, 13, 16):
            groups = sh.peaks(1, 3, 0, 1.5, 0.75) + groups if not mirrored else groups + sh.peaks(1, 3, 0, 1.5, 0.75)
        add(f"fan_{k:02d}", groups)

    # Rings, one inside another, some around a middle card.
    for k, (count, rx, ry, inner, scale, centre, turn) in enumerate([
        (12, 4.2, 2.0, 0, 0.5, False, True), (14, 4.6, 2.1, 6, 0.5, True, True), (10, 3.6, 1.9, 0, 0.5, True, True),
        (16, 5.2, 2.1, 8, 0.55, True, True), (12, 4.4, 2.0, 6, 0.45, False, False), (18, 6.0, 2.1, 0, 0.5, False, True),
        (16, 5.6, 2.0, 10, 0.6, True, True), (8, 3.2, 1.8, 0, 0.5, True, True), (14, 5.0, 2.1, 0, 0.5, True, False),
        (20, 6.8, 2.1, 10, 0.55, False, True), (12, 4.0, 2.0, 4, 0.4, True, True), (18, 6.4, 2.1, 12, 0.62, True, True),
        (10, 4.0, 1.9, 6, 0.5, False, False), (22, 7.2, 2.1, 12, 0.6, True, True), (16, 5.4, 2.0, 6, 0.4, True, False),
        (24, 8.0, 2.1, 14, 0.6, True, True), (26, 8.2, 2.15, 16, 0.62, True, False), (22, 7.6, 2.1, 16, 0.66, True, True),
    ], 1):
        add(f"ring_{k:02d}", sh.ring(count, rx, ry, turn=turn, inner=inner, inner_scale=scale, centre=centre))

    # Spirals: round arms winding out of the middle, and arms drawn along a grid, alone or as a turning pair.
    for k, (count, turns, r0, r1, squash, outward) in enumerate([
        (12, 1.3, 0.8, 3.6, 0.55, True), (14, 1.5, 0.7, 3.8, 0.55, False), (11, 1.2, 0.9, 3.4, 0.6, True),
        (16, 1.7, 0.6, 4.0, 0.5, True), (13, 1.4, 0.8, 3.7, 0.55, False), (10, 1.1, 1.0, 3.3, 0.6, False),
    ], 1):
        add(f"spiral_{k:02d}", sh.spiral(count, turns, r0, r1, squash, outward=outward))
    for k, (w, h, dx, dy, inward) in enumerate([
        (9, 5, 1.0, 0.62, True), (9, 5, 1.0, 0.62, False), (7, 5, 1.5, 0.62, True), (11, 5, 1.0, 0.6, False),
        (11, 7, 1.0, 0.5, True), (13, 5, 1.0, 0.6, True),
    ], 1):
        add(f"square_spiral_{k:02d}", sh.square_spiral(w, h, dx, dy, inward))
    for k, (w, h, dx, dy, inward, cx) in enumerate([
        (5, 5, 1.0, 0.62, True, -4.2), (5, 5, 1.0, 0.62, False, -4.2), (5, 5, 1.5, 0.62, True, -4.6),
        (7, 5, 1.0, 0.6, True, -4.6), (5, 7, 1.0, 0.5, False, -4.2), (6, 5, 1.2, 0.62, True, -4.6),
    ], 1):
        add(f"twin_spiral_{k:02d}", sh.square_spiral(w, h, dx, dy, inward, cx=cx, mirror=True))

    # Hearts, filled and drawn in outline, alone and in pairs.
    for k, (rows, dx, dy) in enumerate([
        (HEARTS["small"], 1.0, 0.58), (HEARTS["small"], 1.5, 0.6), (HEARTS["big"], 1.0, 0.55),
        (HEARTS["big"], 1.5, 0.52), (HEARTS["outline"], 1.0, 0.58), (HEARTS["outline"], 1.5, 0.6),
        (HEARTS["big_outline"], 1.0, 0.55), (HEARTS["big_outline"], 1.5, 0.52),
    ], 1):
        add(f"heart_{k:02d}", _tall_picture(rows, dx))
    for k, (rows, dx, gap) in enumerate([(HEARTS["tiny"], 1.0, 4.2), (HEARTS["small"], 1.0, 4.6),
                                         (HEARTS["tiny"], 1.0, 5.4)], 1):
        one = _picture(rows, dx, 0.58)
        add(f"two_hearts_{k:02d}", [[(x - gap, y, a), (gap - x, y, -a)] for g in one for x, y, a in g])

    # Flowers: petals around a middle, and small bunches.
    for k, (petals, radius, squash, second) in enumerate([
        (6, 2.0, 0.75, 0), (8, 2.2, 0.75, 4), (5, 1.8, 0.8, 0), (10, 2.4, 0.7, 5), (7, 2.1, 0.75, 0),
        (12, 2.6, 0.68, 6), (8, 2.0, 0.8, 0), (9, 2.3, 0.72, 3),
    ], 1):
        add(f"flower_{k:02d}", sh.flower(petals, radius, squash=squash, second=second))
    for k, (petals, radius, gap) in enumerate([(5, 1.6, 5.2), (6, 1.7, 5.6), (4, 1.5, 4.8), (6, 1.6, 3.4),
                                               (5, 1.5, 4.0), (7, 1.8, 6.0)], 1):
        centre = sh.flower(petals, radius, cx=0.0) if k > 3 else []
        groups = centre + [[(x - gap, y, a), (-(x - gap), y, -a)] for g in sh.flower(petals, radius, cx=0.0) for x, y, a in g]
        add(f"bunch_{k:02d}", groups)

    # Animals, letters and landmarks on a grid of cards.
    for name, rows in ANIMALS.items():
        add(f"animal_{name}", _tall_picture(rows, 1.0))
        add(f"animal_{name}_wide", _tall_picture(rows, 1.5))
    for word in WORDS:
        add(f"word_{word.lower()}", _picture(_word(word), 1.0, 0.58))
    for letter in "AHOTUVXYMW":
        add(f"letter_{letter.lower()}", _picture(LETTERS[letter], 1.5, 0.58))
    for name, rows in LANDMARKS.items():
        add(f"landmark_{name}", _tall_picture(_mirror_fill(rows), 1.0))
        add(f"landmark_{name}_wide", _tall_picture(_mirror_fill(rows), 1.5))

    # Objects, tall letters, outlines, arches, a pair of spirals and hands of cards scattered over the table.
    for name, rows in OBJECTS.items():
        add(f"picture_{name}", _tall_picture(rows, 1.5))
    for letter, rows in TALL_LETTERS.items():
        add(f"tall_letter_{letter.lower()}", _tall_picture(rows, 1.5))
    for name, groups in [
        ("sun", sun()), ("smiley", smiley()), ("glasses", glasses()), ("crescent", crescent()), ("bicycle", bicycle()),
    ]:
        add(f"outline_{name}", groups)
    for name, groups in [
        ("round", sh.arch(rx=4.4, ry=2.6)), ("horseshoe", sh.arch(rx=3.4, ry=2.0, sweep=250, pillar=1)),
        ("pointed", sh.pointed_arch(half=3.8, rise=3.2, pillar=1)), ("arcade_three", sh.arcade(3, 5.0, ry=2.0)),
        ("arcade_two", sh.arcade(2, 7.4, ry=2.8)), ("arcade_four", sh.arcade(4, 4.0, ry=1.6)),
        ("rainbow_gate", _gate()), ("bridge", _bridge()), ("aqueduct", _aqueduct()),
    ]:
        add(f"arches_{name}", groups)
    add("swirl_s_curve", sh.s_curve(turns=0.8, gap=3.6, r1=2.6))
    for name, hands in [
        ("three", [(-5.8, 1.0, 6, 60, 1.8, 25), (0.0, 2.2, 7, 70, 1.8, 0), (5.8, 0.4, 6, 60, 1.8, -25)]),
        ("corners", [(-6.2, 2.6, 5, 50, 1.6, -35), (6.2, 2.6, 5, 50, 1.6, 35), (-6.2, -0.4, 5, 50, 1.6, 35),
                     (6.2, -0.4, 5, 50, 1.6, -35), (0.0, 1.4, 6, 60, 1.8, 0)]),
        ("rising", [(-6.6, -0.4, 5, 50, 1.6, 20), (-2.2, 0.6, 6, 55, 1.6, 10), (2.2, 1.6, 6, 55, 1.6, -5),
                    (6.6, 2.6, 5, 50, 1.6, -20)]),
        ("pairs", [(-6.0, 1.0, 5, 60, 1.6, 20), (-2.0, 1.0, 5, 60, 1.6, -20), (2.0, 1.0, 5, 60, 1.6, 20),
                   (6.0, 1.0, 5, 60, 1.6, -20)]),
        ("six", [(x, y, 5, 60, 1.7, t) for x, y, t in ((-6.0, 2.6, 15), (0.0, 2.6, 0), (6.0, 2.6, -15),
                                                      (-6.0, -0.4, -15), (0.0, -0.4, 0), (6.0, -0.4, 15))]),
        ("tumbled", [(-6.4, 2.4, 5, 70, 1.5, -60), (-1.8, 0.0, 5, 70, 1.5, 40), (2.4, 2.6, 5, 70, 1.5, -20),
                     (6.6, 0.2, 5, 70, 1.5, 70)]),
    ]:
        add(f"hands_{name}", sh.scattered_fans(hands))
    add("hands_pinwheel", pinwheel())

    # Pairs of families on one table.
    for k, (left, right) in enumerate([
        (sh.peaks(1, 3, 0, 1.5, 0.75), sh.fan(5, 70, 0.9)), (sh.ring(8, 2.4, 1.6, centre=True), sh.peaks(1, 3, 0, 1.0, 0.62)),
        (sh.flower(6, 1.5), sh.columns([3, 4, 3], 1.55, 0.55)), (sh.heart(10, 0.7, fill=False), sh.fan(5, 80, 1.0)),
        (sh.columns([2, 3, 4], 1.55, 0.55), sh.arc(7, 4.0, 80, -2.8)), (sh.peaks(1, 4, 0, 1.0, 0.6), sh.flower(5, 1.6)),
        (sh.fan(7, 90, 0.9), sh.columns([4, 2, 4], 1.55, 0.55)), (sh.ring(10, 2.6, 1.8), sh.heart(10, 0.7, fill=False)),
    ], 1):
        add(f"duo_{k:02d}", _side_by_side(left, right))
        add(f"duo_{k:02d}_mirror", _mirrored(left))
    return out


def _side_by_side(left, right, gap=4.6):
    """The left shape mirrored on the right and the right shape in the middle: symmetric as a whole."""
    mirrored = [[(x - gap, y, a) for x, y, a in g] + [(-(x - gap), y, -a) for x, y, a in g]
                for g in _flatten_single(left)]
    return mirrored + right


def _mirrored(shape, gap=4.4):
    return [[(x - gap, y, a), (-(x - gap), y, -a)] for x, y, a in (p for g in _flatten_single(shape) for p in g)]


def _flatten_single(groups):
    return [[p] for g in groups for p in g]
