"""Contact sheets: every layout drawn small, as the deal leaves it, to look over a whole family at once.

Open cards show their face or a dot for a random one; covered cards show a back. Obstacles are marked by
a letter: L single lock, M multi lock, K key, F freeze, C cycling, S spreading lock, + deck power-up."""

import os
from xml.sax.saxutils import escape

import geometry
import rules
from layout import (CYCLING, CYCLING_REVERSE, DECK_POWERUP, FREEZE, MULTI_KEY, MULTI_LOCK, RANK_LETTERS,
                    SINGLE_KEY, SINGLE_LOCK, SPREADING_KEY, SPREADING_LOCK, SUIT_LETTERS)

SCALE = 22  # pixels a world unit
CELL_W, CELL_H = int(19.2 * SCALE), int(10.8 * SCALE) + 18
COLUMNS = 4
PER_SHEET = 24
MARKS = {SINGLE_LOCK: ("L", "#f2a32b"), MULTI_LOCK: ("M", "#8b62c9"), SINGLE_KEY: ("K", "#f2a32b"),
         MULTI_KEY: ("K", "#8b62c9"), SPREADING_KEY: ("K", "#e5603a"), FREEZE: ("F", "#62c4f5"),
         CYCLING: ("C", "#3faa35"), CYCLING_REVERSE: ("C", "#3faa35"), SPREADING_LOCK: ("S", "#e5603a")}


def _cell(lay, ox, oy):
    def px(x, y):
        return ox + (x + 9.6) * SCALE, oy + (5.4 - y) * SCALE

    parts = [f'<rect x="{ox}" y="{oy}" width="{CELL_W - 4}" height="{CELL_H - 22}" fill="#4a3d6b" rx="6"/>']
    x0, y0 = px(rules.TABLE[0], rules.TABLE[3])
    x1, y1 = px(rules.TABLE[2], rules.TABLE[1])
    parts.append(f'<rect x="{x0:.1f}" y="{y0:.1f}" width="{x1 - x0:.1f}" height="{y1 - y0:.1f}" fill="none" '
                 'stroke="#7a6d9b" stroke-dasharray="4 3"/>')
    covered = rules.covered_at_deal(lay)
    for slot, cov in zip(lay.cards, covered):
        pts = " ".join(f"{a:.1f},{b:.1f}" for a, b in (px(*p) for p in geometry.corners(*slot.pose)))
        fill = "#2b7fd6" if cov else "#fff8ea"
        if slot.powerupType == DECK_POWERUP:
            fill = "#ffe07a"
        parts.append(f'<polygon points="{pts}" fill="{fill}" stroke="#2c1c48" stroke-width="1"/>')
        cx, cy = px(slot.x / 100, slot.y / 100)
        mark = MARKS.get(slot.obstacle)
        if slot.powerupType == DECK_POWERUP:
            mark = ("+", "#2c1c48")
        if mark:
            parts.append(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="7" fill="{mark[1]}"/>'
                         f'<text x="{cx:.1f}" y="{cy + 4:.1f}" font-size="10" text-anchor="middle" '
                         f'fill="#fff" font-family="sans-serif" font-weight="bold">{mark[0]}</text>')
        elif not cov:
            label = RANK_LETTERS[slot.rank] + SUIT_LETTERS[slot.suit] if slot.rank else "•"
            colour = "#d6334a" if slot.suit in (2, 3) else "#3b2a4a"
            parts.append(f'<text x="{cx:.1f}" y="{cy + 4:.1f}" font-size="11" text-anchor="middle" '
                         f'fill="{colour}" font-family="sans-serif" font-weight="bold">{label}</text>')
    caption = f"{lay.name}  {len(lay.cards)}+{lay.cardsInDeck}"
    if lay.challengeSequence:
        caption += "  " + lay.challengeSequence
    parts.append(f'<text x="{ox + 4}" y="{oy + CELL_H - 8}" font-size="13" fill="#2c1c48" '
                 f'font-family="sans-serif">{escape(caption)}</text>')
    return parts


def sheet(layouts):
    rows = (len(layouts) + COLUMNS - 1) // COLUMNS
    w, h = COLUMNS * CELL_W + 8, rows * CELL_H + 8
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">',
             f'<rect width="{w}" height="{h}" fill="#fff8ea"/>']
    for k, lay in enumerate(layouts):
        parts += _cell(lay, 4 + (k % COLUMNS) * CELL_W, 4 + (k // COLUMNS) * CELL_H)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def draw_all(layouts, out):
    os.makedirs(out, exist_ok=True)
    for start in range(0, len(layouts), PER_SHEET):
        with open(os.path.join(out, f"sheet_{start // PER_SHEET + 1:02d}.svg"), "w") as f:
            f.write(sheet(layouts[start:start + PER_SHEET]))
    print(f"{(len(layouts) + PER_SHEET - 1) // PER_SHEET} sheets in {out}")
    return 0
