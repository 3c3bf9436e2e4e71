"""Card rectangles on the table: overlap as the game decides it, and how clearly two cards overlap or stay apart.

Positions are world units from the table's centre, y up; angles are degrees counter-clockwise, as dealt.
"""

import math

CARD_W = 1.36
CARD_H = 2.06

# The game covers a card with any later card that touches it, so two cards must either overlap by a margin
# the player can see or keep a visible gap between them.
MIN_OVERLAP = 0.22
MIN_GAP = 0.06


def corners(x, y, angle):
    a = math.radians(angle)
    c, s = math.cos(a), math.sin(a)
    hw, hh = CARD_W / 2, CARD_H / 2
    return [(x + dx * c - dy * s, y + dx * s + dy * c) for dx, dy in ((-hw, -hh), (hw, -hh), (hw, hh), (-hw, hh))]


def _axes(angle):
    a = math.radians(angle)
    return [(math.cos(a), math.sin(a)), (-math.sin(a), math.cos(a))]


def separation(a, b):
    """Signed distance of two cards along the best separating axis: above 0 a gap, below 0 the overlap depth.

    a and b are (x, y, angle). The depth is the shortest push that would part the cards."""
    pa, pb = corners(*a), corners(*b)
    best = -math.inf
    for ax, ay in _axes(a[2]) + _axes(b[2]):
        qa = [px * ax + py * ay for px, py in pa]
        qb = [px * ax + py * ay for px, py in pb]
        gap = max(min(qb) - max(qa), min(qa) - max(qb))
        best = max(best, gap)
    return best


def overlaps(a, b):
    # Touching counts as overlapping, as in the game.
    return separation(a, b) <= 0.0


def clearly_apart_or_over(a, b):
    """Whether the pair reads the same to the eye as to the game: a plain overlap or a plain gap."""
    d = separation(a, b)
    return not -MIN_OVERLAP < d < MIN_GAP


def bounds(card):
    pts = corners(*card)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    return min(xs), min(ys), max(xs), max(ys)
