#!/usr/bin/env python3
"""Writes the world maps' art into resources/art: for each world a background tile that
repeats upwards, two decoration pieces and the path band between level buttons.

    python3 tools/mapart/make_map_art.py [resources/art]
"""
import math
import os
import random
import sys

# name, sky (left/right edge), sky middle, glow colours, path fill, path edge, motif
WORLDS = [
    ("amethyst", "#0e0836", "#2a1268", ["#8a3cff", "#ff5ac0", "#2fb8ff"], "#c9a0ff", "#3a1470", "crystal"),
    ("emerald", "#041a10", "#0c4a2a", ["#3cff8a", "#c8ff5a", "#2fd8b0"], "#e0c890", "#4a3010", "tree"),
    ("sapphire", "#031030", "#0a3a70", ["#2fb8ff", "#5affe8", "#3c6cff"], "#f0e0b0", "#2a4a70", "coral"),
    ("ruby", "#1a0404", "#561010", ["#ff4a2a", "#ffb03c", "#ff2a6a"], "#b8a090", "#3a1a10", "flame"),
    ("topaz", "#2a1604", "#6a4210", ["#ffc83c", "#ff8a2a", "#fff08a"], "#f8e0a0", "#6a3a10", "cactus"),
    ("glacier", "#061a2e", "#1a4a6e", ["#bff8ff", "#7ab8ff", "#ffffff"], "#e8f8ff", "#3a6a8a", "ice"),
    ("jade", "#04201a", "#0e5040", ["#5affc0", "#ffe07a", "#2fd890"], "#f0d8a0", "#5a3a1a", "lantern"),
    ("opal", "#1a1230", "#4a3a70", ["#ffb0f0", "#b0f0ff", "#fff0b0"], "#ffffff", "#7a6aa0", "cloud"),
    ("onyx", "#050508", "#1a1a2e", ["#6a6aff", "#c03cff", "#3cc8ff"], "#8a8ab0", "#1a1a30", "moon"),
    ("diamond", "#0a1838", "#2a5aa0", ["#ffffff", "#9ff3ff", "#ffe8a0"], "#fff4d0", "#b08a30", "diamond"),
]


def background(sky, mid, glows, motif, rnd):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="480" height="800" viewBox="0 0 480 800">',
           f'<!-- world map background tile ({motif} world); repeats vertically without a seam -->',
           '<defs>',
           f'<linearGradient id="sky" x1="0%" y1="0%" x2="100%" y2="0%"><stop offset="0%" stop-color="{sky}"/>'
           f'<stop offset="50%" stop-color="{mid}"/><stop offset="100%" stop-color="{sky}"/></linearGradient>']
    for i, g in enumerate(glows):
        out.append(f'<radialGradient id="g{i}" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="{g}" '
                   f'stop-opacity="0.28"/><stop offset="100%" stop-color="{g}" stop-opacity="0"/></radialGradient>')
    out.append('</defs>')
    out.append('<rect x="0" y="0" width="480" height="800" fill="url(#sky)"/>')
    # Glows wrap at the tile's edges so copies above and below join.
    for i, (cx, cy) in enumerate([(110, 180), (370, 430), (170, 660)]):
        for dy in (-800, 0, 800):
            out.append(f'<g transform="translate({cx} {cy + dy}) scale(1 0.8)"><circle cx="0" cy="0" r="160" '
                       f'fill="url(#g{i % len(glows)})"/></g>')
    # A faint pattern of the world's own: veins, waves, dunes, stars.
    for k in range(6):
        y = 40 + k * 133
        a = 18 + rnd.random() * 14
        d = f"M0 {y:.0f} " + " ".join(
            f"Q{x + 40:.0f} {y - a if (x // 80) % 2 == 0 else y + a:.0f} {x + 80:.0f} {y:.0f}" for x in range(0, 480, 80))
        out.append(f'<path d="{d}" fill="none" stroke="{glows[k % len(glows)]}" stroke-opacity="0.10" '
                   f'stroke-width="{6 + k % 3 * 4}"/>')
    for _ in range(46):
        x, y, r = rnd.uniform(0, 480), rnd.uniform(4, 796), rnd.choice([0.8, 1.0, 1.2, 1.5, 2.0])
        out.append(f'<circle cx="{x:.0f}" cy="{y:.0f}" r="{r}" fill="#ffffff" fill-opacity="{rnd.uniform(0.3, 0.9):.2f}"/>')
    out.append('</svg>')
    return "\n".join(out)


def gem(cx, cy, s, c1, c2):
    return (f'<path d="M{cx} {cy - s} L{cx + s * 0.7:.1f} {cy - s * 0.3:.1f} L{cx} {cy + s} L{cx - s * 0.7:.1f} '
            f'{cy - s * 0.3:.1f} Z" fill="{c1}"/>'
            f'<path d="M{cx} {cy - s} L{cx + s * 0.7:.1f} {cy - s * 0.3:.1f} L{cx} {cy - s * 0.1:.1f} Z" fill="#ffffff" '
            f'fill-opacity="0.5"/>'
            f'<path d="M{cx} {cy + s} L{cx - s * 0.7:.1f} {cy - s * 0.3:.1f} L{cx} {cy - s * 0.1:.1f} Z" fill="{c2}" '
            f'fill-opacity="0.6"/>')


def motif_shapes(motif, glows, big):
    g0, g1, g2 = glows
    s = []
    if motif == "crystal":
        for dx, h, c in [(-30, 70, g0), (0, 100, g2), (30, 60, g1)]:
            s.append(f'<path d="M{128 + dx} {220 - h} L{146 + dx} {200 - h * 0.7:.0f} L{146 + dx} 220 L{110 + dx} 220 '
                     f'L{110 + dx} {200 - h * 0.7:.0f} Z" fill="{c}" fill-opacity="0.85" stroke="#ffffff" stroke-opacity="0.4" stroke-width="3"/>')
    elif motif == "tree":
        s.append('<rect x="116" y="150" width="24" height="80" rx="6" fill="#3a2410"/>')
        for r, y, c in [(70, 130, "#0a5a30"), (56, 100, "#148a44"), (40, 72, g0)]:
            s.append(f'<circle cx="128" cy="{y}" r="{r}" fill="{c}" fill-opacity="0.9"/>')
    elif motif == "coral":
        for a in (-40, -15, 10, 35):
            x2, y2 = 128 + 90 * math.sin(math.radians(a)), 230 - 150 * math.cos(math.radians(a))
            s.append(f'<path d="M128 230 Q{128 + a:.0f} 160 {x2:.0f} {y2:.0f}" fill="none" stroke="{g0 if a < 0 else g1}" '
                     f'stroke-width="16" stroke-linecap="round" stroke-opacity="0.85"/>')
            s.append(f'<circle cx="{x2:.0f}" cy="{y2:.0f}" r="12" fill="#ffffff" fill-opacity="0.5"/>')
    elif motif == "flame":
        s.append('<path d="M40 230 L100 120 L128 150 L160 90 L220 230 Z" fill="#2a0a06"/>')
        s.append(f'<path d="M160 90 Q170 40 150 10 Q200 50 180 100 Z" fill="{g1}" fill-opacity="0.9"/>')
        s.append(f'<path d="M100 230 Q130 180 128 150 Q150 190 160 230 Z" fill="{g0}" fill-opacity="0.7"/>')
    elif motif == "cactus":
        s.append('<path d="M20 240 Q128 190 236 240 Z" fill="#8a5a20"/>')
        s.append('<rect x="112" y="80" width="32" height="150" rx="16" fill="#3a7a30"/>')
        s.append('<path d="M112 150 L80 150 L80 110" fill="none" stroke="#3a7a30" stroke-width="22" stroke-linecap="round"/>')
        s.append('<path d="M144 130 L176 130 L176 96" fill="none" stroke="#3a7a30" stroke-width="22" stroke-linecap="round"/>')
        s.append(f'<circle cx="128" cy="80" r="10" fill="{g0}"/>')
    elif motif == "ice":
        for dx, h in [(-50, 120), (-10, 180), (40, 140), (75, 90)]:
            s.append(f'<path d="M{128 + dx - 22} 236 L{128 + dx} {236 - h} L{128 + dx + 22} 236 Z" fill="{g0}" '
                     f'fill-opacity="0.75" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>')
    elif motif == "lantern":
        s.append('<rect x="124" y="10" width="8" height="60" fill="#5a3a1a"/>')
        s.append(f'<ellipse cx="128" cy="120" rx="56" ry="64" fill="{g1}" fill-opacity="0.9"/>')
        s.append('<rect x="92" y="52" width="72" height="14" rx="6" fill="#5a1a10"/>')
        s.append('<rect x="92" y="176" width="72" height="14" rx="6" fill="#5a1a10"/>')
        s.append(f'<path d="M128 196 L128 236" stroke="{g0}" stroke-width="6"/>')
    elif motif == "cloud":
        for cx, cy, r in [(80, 160, 50), (130, 130, 66), (185, 160, 48), (128, 180, 56)]:
            s.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" fill-opacity="0.55"/>')
        s.append(f'<circle cx="128" cy="150" r="26" fill="{g0}" fill-opacity="0.35"/>')
    elif motif == "moon":
        s.append(f'<circle cx="128" cy="128" r="80" fill="{g2}" fill-opacity="0.25"/>')
        s.append('<path d="M150 50 A80 80 0 1 0 150 206 A62 62 0 1 1 150 50 Z" fill="#e8e8ff" fill-opacity="0.85"/>')
    elif motif == "diamond":
        s.append(gem(128, 120, 100, "#bff8ff", "#2a6ad0"))
    if big:
        s.insert(0, f'<circle cx="128" cy="140" r="118" fill="{g0}" fill-opacity="0.10"/>')
    for i, (x, y) in enumerate([(40, 60), (220, 40), (210, 200)]):
        s.append(gem(x, y, 10 + 4 * (i % 2), glows[i % 3], "#000000"))
    return s


def decoration(motif, glows, big):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           f'<!-- world map decoration ({motif}), drawn beside the path -->']
    out += motif_shapes(motif, glows, big)
    out.append('</svg>')
    return "\n".join(out)


def path_band(fill, edge):
    return "\n".join([
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="64" viewBox="0 0 256 64">',
        '<!-- path band between two level buttons; stretched along its length -->',
        f'<rect x="0" y="8" width="256" height="48" rx="0" fill="{edge}"/>',
        f'<rect x="0" y="14" width="256" height="36" fill="{fill}"/>',
        '<rect x="0" y="16" width="256" height="8" fill="#ffffff" fill-opacity="0.35"/>',
        f'<rect x="0" y="42" width="256" height="6" fill="{edge}" fill-opacity="0.35"/>',
        '</svg>'])


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "art")
    for w, (name, sky, mid, glows, pfill, pedge, motif) in enumerate(WORLDS, start=1):
        rnd = random.Random(w * 7919)
        files = {
            f"map_bg_w{w}.svg": background(sky, mid, glows, motif, rnd),
            f"map_deco_a_w{w}.svg": decoration(motif, glows, False),
            f"map_deco_b_w{w}.svg": decoration(motif, glows, True),
            f"map_path_w{w}.svg": path_band(pfill, pedge),
        }
        for fn, text in files.items():
            with open(os.path.join(root, fn), "w") as f:
                f.write(text + "\n")


if __name__ == "__main__":
    main()
