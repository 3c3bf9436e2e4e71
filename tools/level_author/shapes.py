"""Shape recipes: each gives the cards of a layout as groups of poses, bottom-most first.

A pose is (x, y, angle) in world units. A group is one card on the centre line or a mirrored pair, so that
settling keeps a symmetric shape symmetric. Later groups lie on earlier ones."""

import math

import geometry


def pair(x, y, a=0.0):
    if abs(x) < 1e-6:
        return [(0.0, y, 0.0 if abs(a) < 1e-6 else a)]
    return [(-x, y, -a), (x, y, a)]


def single(x, y, a=0.0):
    return [(x, y, a)]


# Rows and piles


def peaks(count=3, rows=3, spacing=5.6, dx=1.5, dy=0.75, apex=1.8, base_row=False):
    """Pyramids side by side, each row lying on the one above; a full row may join their feet."""
    groups = []
    centres = [(k - (count - 1) / 2) * spacing for k in range(count)]
    for r in range(rows):
        y = apex - r * dy
        for cx in centres:
            for k in range(r + 1):
                x = cx + (k - r / 2) * dx
                if x <= 1e-6:
                    groups.append(pair(-x, y))
    if base_row:
        y = apex - rows * dy
        n = int((centres[-1] - centres[0] + rows * dx) / dx) + 1
        for k in range(n):
            x = (k - (n - 1) / 2) * dx
            if x <= 1e-6:
                groups.append(pair(-x, y))
    return _dedupe(groups)


def _dedupe(groups):
    out, seen = [], set()
    for g in groups:
        key = tuple((round(x, 2), round(y, 2)) for x, y, _ in g)
        if key not in seen:
            seen.add(key)
            out.append(g)
    return out


def columns(heights, dx=1.55, dy=0.55, top=2.6, tilt=0.0):
    """Piles side by side, each card lying lower on the one before."""
    groups = []
    n = len(heights)
    for r in range(max(heights)):
        for k, h in enumerate(heights[: (n + 1) // 2]):
            if r < h:
                x = (k - (n - 1) / 2) * dx
                groups.append(pair(-x, top - r * dy, -tilt))
    return groups


def waves(rows=2, count=9, dx=1.15, amp=0.55, period=6.0, gap=1.2, top=2.0, phase=0.0):
    """Rows that follow a wave, each card turned with the slope; the lower row lies on the upper."""
    groups = []
    for r in range(rows):
        base = top - r * gap
        for k in range(count):
            x = (k - (count - 1) / 2) * dx
            if x > 1e-6:
                continue
            y = base + amp * math.cos(2 * math.pi * x / period + phase)
            slope = -amp * 2 * math.pi / period * math.sin(2 * math.pi * x / period + phase)
            groups.append(pair(-x, y, -math.degrees(math.atan(slope)) * 0.6))
    return groups


def wall(rows=3, count=7, dx=1.5, dy=0.8, top=2.2, stagger=True):
    """Bricks: each row offset by half a card and lying on the row above."""
    groups = []
    for r in range(rows):
        n = count - (1 if (stagger and r % 2) else 0)
        for k in range(n):
            x = (k - (n - 1) / 2) * dx
            if x <= 1e-6:
                groups.append(pair(-x, top - r * dy))
    return groups


# Curves


def arc(count=9, radius=6.0, spread=110.0, cy=-4.2, layers=1, layer_gap=1.0, inward=True):
    """Cards standing along an arc around a point below, turned to face it; inner arcs lie on outer ones."""
    groups = []
    for layer in range(layers):
        r = radius - layer * layer_gap
        n = max(2, count - layer * 2)
        for k in range(n):
            t = -spread / 2 + spread * k / (n - 1)
            if t > 1e-6:
                continue
            x, y = r * math.sin(math.radians(t)), cy + r * math.cos(math.radians(t))
            groups.append(pair(-x, y, t if inward else 0))
    return groups


def fan(count=7, spread=60.0, pivot_drop=2.4, cx=0.0, cy=0.2, mirrored_at=None):
    """A hand of cards turned about a point below their middles; the right-most lies on top."""
    groups = []
    for k in range(count):
        t = -spread / 2 + spread * k / (count - 1)
        a = math.radians(t)
        x, y = cx + pivot_drop * math.sin(a), cy - pivot_drop + pivot_drop * math.cos(a)
        if mirrored_at is None:
            groups.append(single(x, y, -t))
        else:
            groups.append([(x, y, -t), (-x, y, t)])
    return groups


def ring(count=12, rx=4.2, ry=2.0, cy=0.8, turn=True, inner=0, inner_scale=0.5, centre=False):
    """Cards around an ellipse, standing out from its middle; an inner ring and a centre card lie on top."""
    groups = []

    def one_ring(n, sx, sy):
        for k in range(n):
            t = 90.0 + 360.0 * k / n
            x, y = sx * math.cos(math.radians(t)), cy + sy * math.sin(math.radians(t))
            if x > 1e-6:
                continue
            a = ((t - 90.0 + 90.0) % 180.0) - 90.0 if turn else 0.0
            groups.append(pair(-x, y, -a))

    one_ring(count, rx, ry)
    if inner:
        one_ring(inner, rx * inner_scale, ry * inner_scale)
    if centre:
        groups.append(single(0, cy))
    return groups


def spiral(count=16, turns=1.6, r0=0.6, r1=3.6, squash=0.5, cy=0.8, outward=True):
    """One arm winding out from the middle, each card turned along it and lying on the one before."""
    pts = []
    for k in range(count):
        f = k / (count - 1)
        t = 2 * math.pi * turns * f
        r = r0 + (r1 - r0) * f
        x, y = r * math.cos(t) * 1.9, cy + r * math.sin(t) * squash * 1.3
        pts.append(single(x, y, math.degrees(t) - 90))
    return pts if outward else pts[::-1]


def double_spiral(count=9, turns=1.1, r0=0.7, r1=3.0, cy=0.8):
    """Two arms turning out of the middle, the one a half-turn round from the other."""
    groups = []
    for k in range(count):
        f = k / (count - 1)
        t = 2 * math.pi * turns * f
        r = r0 + (r1 - r0) * f
        x, y = r * math.cos(t) * 1.9, r * math.sin(t) * 0.62
        a = math.degrees(t) % 50 - 25
        groups.append([(x, cy + y, a), (-x, cy - y, a)])
    return groups


def square_spiral(w=9, h=5, dx=1.0, dy=0.62, inward=True, cx=0.0, top=2.8, mirror=False):
    """A spiral drawn on a grid of w by h cells with a free lane between its arms, dealt along the arm; the
    inner end lies on top when inward. With mirror, a twin turning the other way lies across the middle."""
    cells = [(0, 0)]
    x = y = 0
    lengths = [w - 1, h - 1, w - 1]
    while lengths[-1] > 0 or len(lengths) < 4:
        lengths.append(lengths[-3] - 2 if len(lengths) >= 3 else 0)
        if lengths[-1] <= 0:
            lengths.pop()
            break
    for k, n in enumerate(lengths):
        ddx, ddy = ((1, 0), (0, 1), (-1, 0), (0, -1))[k % 4]
        for _ in range(n):
            x, y = x + ddx, y + ddy
            cells.append((x, y))
    if not inward:
        cells = cells[::-1]
    groups = []
    for gx, gy in cells:
        px, py = cx + (gx - (w - 1) / 2) * dx, top - gy * dy
        groups.append([(px, py, 0.0), (-px, py, 0.0)] if mirror else [(px, py, 0.0)])
    return groups


def heart(count=14, size=1.0, cy=0.6, fill=True):
    """Cards along a heart's outline, with a few inside lying on them."""
    groups = []
    for k in range(count):
        t = math.pi * k / (count - 1)
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        groups.append(pair(-x * 0.3 * size, cy + y * 0.16 * size, 0))
    if fill:
        groups.append(pair(1.6 * size, cy + 0.7 * size))
        groups.append(single(0, cy))
    return _dedupe(groups)


def flower(petals=6, radius=2.0, cy=0.8, centre=True, squash=0.75, second=0, cx=0.0):
    """Petals turned outwards around a middle card that lies on them all."""
    groups = []

    def petal_ring(n, r, offset):
        for k in range(n):
            t = offset + 360 * k / n
            x = cx + r * math.sin(math.radians(t)) * 1.15
            y = cy + r * math.cos(math.radians(t)) * squash
            groups.append(single(x, y, -t if abs(t) <= 90 or t >= 270 else 180 - t))

    petal_ring(petals, radius, 0)
    if second:
        petal_ring(second, radius * 0.55, 180 / second)
    if centre:
        groups.append(single(cx, cy))
    return groups


# Pictures drawn on a grid of cards


def picture(rows, dx=1.0, dy=0.62, top=2.8, tilt=None):
    """A picture given as text rows: each mark is a card; lower rows lie on upper ones.

    Marks: '#' plain card; '/' and '\\' cards turned left and right."""
    groups = []
    width = max(len(r) for r in rows)
    for r, line in enumerate(rows):
        for k, ch in enumerate(line):
            if ch == " " or ch == ".":
                continue
            x = (k - (width - 1) / 2) * dx
            y = top - r * dy
            a = {"/": 18.0, "\\": -18.0}.get(ch, 0.0)
            groups.append(single(x, y, a))
    return groups


def settle(groups, band=(-1.3, 3.1), xmax=8.6, keep_centre=True):
    """Centres the shape on the table and drops groups that would read wrongly or leave the table."""
    poses = [p for g in groups for p in g]
    if not poses:
        return []
    ys = [p[1] for p in poses]
    xs = [p[0] for p in poses]
    shift_y = (band[0] + band[1]) / 2 - (min(ys) + max(ys)) / 2
    shift_x = 0.0 if keep_centre else -(min(xs) + max(xs)) / 2
    kept = []
    for g in groups:
        # Rounded as the layout file stores them, so that the checks see what the game deals.
        g = [(round(x + shift_x, 2), round(y + shift_y, 2), float(round(a))) for x, y, a in g]
        ok = True
        for p in g:
            box = geometry.bounds(p)
            if box[0] < -9.35 or box[2] > 9.35 or box[1] < band[0] - 1.08 or box[3] > band[1] + 1.08:
                ok = False
        if ok:
            for i, p in enumerate(g):
                if any(not geometry.clearly_apart_or_over(q, p) for q in kept + g[:i]):
                    ok = False
                    break
        if ok:
            kept.extend(g)
    return kept


# Lines and outlines drawn with cards


def _readable(angle):
    return (angle + 90.0) % 180.0 - 90.0


SAMPLES = 800


def _walk(curve, fits, clear_of=(), samples=SAMPLES):
    """Poses along a curve, curve(f) for f from 0 to 1, each standing across it (its width along the curve,
    turned with it): a pose is taken where fits(previous, pose) holds and it lies clearly apart from or over
    every pose so far and those of clear_of. Gives the poses, the sample each lies at, and the pose of any
    sample."""
    pts = [curve(k / samples) for k in range(samples + 1)]

    def pose(k):
        (x0, y0), (x1, y1) = pts[max(0, k - 2)], pts[min(samples, k + 2)]
        return (pts[k][0], pts[k][1], _readable(math.degrees(math.atan2(y1 - y0, x1 - x0))))

    placed, at = [pose(0)], [0]
    for k in range(1, samples + 1):
        p = pose(k)
        if fits(placed[-1], p) and all(geometry.clearly_apart_or_over(q, p) for q in list(clear_of) + placed):
            placed.append(p)
            at.append(k)
    return placed, at, pose


def bridged(curve, gap=0.16, clear_of=(), closed=False):
    """Cards along a curve a little apart, and on each gap a card lying on both its neighbours, as bricks
    laid along it: the lower cards are covered until the ones over them are played."""
    placed, at, pose = _walk(curve, lambda q, p: geometry.separation(q, p) >= gap, clear_of)
    if closed and len(placed) > 2 and not geometry.clearly_apart_or_over(placed[0], placed[-1]):
        placed, at = placed[:-1], at[:-1]
    groups = [single(*p) for p in placed]
    # On a closed curve the last gap is the one back to the start, which the curve's end meets.
    pairs = list(zip(at, at[1:])) + ([(at[-1], SAMPLES)] if closed and len(at) > 2 else [])
    laid = list(clear_of) + placed
    for a, b in pairs:
        p = pose((a + b) // 2)
        if all(geometry.clearly_apart_or_over(q, p) for q in laid):
            groups.append(single(*p))
            laid.append(p)
    return groups


def ellipse(rx, ry, cx=0.0, cy=0.8, start=90.0, sweep=360.0):
    """The curve round an ellipse from the angle start (degrees, counter-clockwise from the right) over sweep."""
    return lambda f: (cx + rx * math.cos(math.radians(start + sweep * f)),
                      cy + ry * math.sin(math.radians(start + sweep * f)))


def broken_line(vertices):
    """The curve along straight edges from vertex to vertex, at an even pace."""
    edges = list(zip(vertices, vertices[1:]))
    lengths = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in edges]

    def at(f):
        d = f * sum(lengths)
        for k, ((a, b), n) in enumerate(zip(edges, lengths)):
            if d <= n or k == len(edges) - 1:
                u = min(1.0, d / n) if n else 0.0
                return a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u
            d -= n
    return at


def poses(groups):
    return [p for g in groups for p in g]


# Arches


def _pillars(xs, base, height, dy=0.75):
    return [single(x, base - (height - k) * dy) for k in range(height) for x in xs]


def arch(cx=0.0, base=-0.6, rx=2.4, ry=2.4, pillar=2, sweep=180.0, clear_of=()):
    """An arch: cards round a half ellipse over its opening, on two pillars of upright cards, which are
    dealt first so that the curve lies on them. A sweep past a half turn gives a horseshoe."""
    half = math.radians(sweep / 2 - 90)
    feet = base - ry * math.sin(half) if sweep > 180 else base
    groups = _pillars((cx - rx * math.cos(half), cx + rx * math.cos(half)), feet, pillar)
    curve = ellipse(rx, ry, cx, base, start=90 + sweep / 2, sweep=-sweep)
    return groups + bridged(curve, clear_of=list(clear_of) + poses(groups))


def pointed_arch(cx=0.0, base=-0.6, half=2.4, rise=3.4, pillar=2):
    """A pointed arch: two curved sides, each a sixth of a circle round the opposite foot, meeting in a tip."""
    groups = _pillars((cx - half, cx + half), base, pillar)
    scale = rise / math.sin(math.radians(120))

    def curve(f):
        if f <= 0.5:
            t = math.radians(180 - 120 * f)
            return cx + half + 2 * half * math.cos(t), base + scale * math.sin(t)
        t = math.radians(60 - 120 * (f - 0.5))
        return cx - half + 2 * half * math.cos(t), base + scale * math.sin(t)
    return groups + bridged(curve, clear_of=poses(groups))


def arcade(arches=3, span=4.2, base=-0.2, ry=1.8, pillar=2, clear_of=()):
    """Arches side by side sharing their pillars, as a row of vaults."""
    rx = span / 2
    first = -(arches - 1) * span / 2
    groups = _pillars([first - rx + k * span for k in range(arches + 1)], base, pillar)
    for k in range(arches):
        groups += bridged(ellipse(rx, ry, first + k * span, base, start=180.0, sweep=-180.0),
                          clear_of=list(clear_of) + poses(groups))
    return groups


# Spirals


def s_curve(turns=1.0, r0=0.4, r1=2.2, gap=2.6, cy=0.8, sx=1.7, sy=0.62):
    """Two spiral arms wound in opposite senses, one on each side of the middle, as a letter S lying on its side."""
    def curve(f):
        g = abs(2 * f - 1)
        t = 2 * math.pi * turns * (1 - g)
        r = r1 - (r1 - r0) * (1 - g)
        side = 1 if f > 0.5 else -1
        return side * (gap - r * math.cos(t) * sx), cy - side * r * math.sin(t) * sy
    return bridged(curve)


# Fans


def fan_at(cx, cy, count=5, spread=60.0, drop=1.0, tilt=0.0):
    """A hand of cards turned about a point below their middles, the whole hand tilted by tilt degrees."""
    groups = []
    for k in range(count):
        t = tilt - spread / 2 + spread * k / (count - 1)
        a = math.radians(t)
        groups.append(single(cx - drop * math.sin(a), cy - drop + drop * math.cos(a), t))
    return groups


def scattered_fans(hands):
    """Several hands of cards dropped across the table, each (cx, cy, count, spread, drop, tilt)."""
    groups = []
    for h in hands:
        groups += fan_at(*h)
    return groups
