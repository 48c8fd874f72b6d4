#!/usr/bin/env python3
"""Writes the world maps' art into resources/art: for each world a background tile that
repeats upwards, two decoration pieces, the path band between level buttons and the
landmark that crowns the world's top (world 10's is the finale).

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


TOP_W, TOP_H = 400, 640


def glow_defs(glows, extra=""):
    out = ['<defs>']
    for i, g in enumerate(glows):
        out.append(f'<radialGradient id="t{i}" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="{g}" '
                   f'stop-opacity="0.45"/><stop offset="100%" stop-color="{g}" stop-opacity="0"/></radialGradient>')
    out.append(extra)
    out.append('</defs>')
    return out


def sparkle(x, y, r, c):
    return (f'<path d="M{x} {y - r} L{x + r * 0.22:.1f} {y - r * 0.22:.1f} L{x + r} {y} L{x + r * 0.22:.1f} {y + r * 0.22:.1f} '
            f'L{x} {y + r} L{x - r * 0.22:.1f} {y + r * 0.22:.1f} L{x - r} {y} L{x - r * 0.22:.1f} {y - r * 0.22:.1f} Z" '
            f'fill="{c}" fill-opacity="0.9"/>')


def mound(fill, edge):
    # The ground the landmark stands on; the portal of the next world sits at its foot.
    return [f'<path d="M6 612 Q30 552 200 548 Q370 552 394 612 Q200 652 6 612 Z" fill="{edge}"/>',
            f'<path d="M30 608 Q64 566 200 562 Q336 566 370 608 Q200 636 30 608 Z" fill="{fill}" fill-opacity="0.55"/>']


def top_crystal(g):
    s = mound("#3a1470", "#1a0838")
    for dx, h, w, c in [(-120, 220, 50, g[2]), (120, 250, 54, g[1]), (-62, 330, 64, g[0]), (62, 300, 60, g[2]),
                        (0, 470, 80, g[0])]:
        x, top = 200 + dx, 600 - h
        s.append(f'<path d="M{x} {top} L{x + w / 2:.0f} {top + w * 0.6:.0f} L{x + w / 2:.0f} 600 L{x - w / 2:.0f} 600 '
                 f'L{x - w / 2:.0f} {top + w * 0.6:.0f} Z" fill="{c}" fill-opacity="0.88" stroke="#ffffff" stroke-opacity="0.45" '
                 f'stroke-width="4" stroke-linejoin="round"/>')
        s.append(f'<path d="M{x} {top} L{x + w / 2:.0f} {top + w * 0.6:.0f} L{x + w / 2:.0f} 600 L{x} 600 Z" fill="#ffffff" '
                 f'fill-opacity="0.18"/>')
    s.append('<path d="M170 600 L170 560 Q200 530 230 560 L230 600 Z" fill="#12052a"/>')
    return s


def top_tree(g):
    s = mound("#1a4a20", "#0a2a10")
    s.append('<path d="M170 600 Q176 470 160 330 L240 330 Q224 470 230 600 Z" fill="#4a2c12"/>')
    s.append('<path d="M170 600 Q130 610 100 600 Q140 590 176 560 Z M230 600 Q270 610 300 600 Q260 590 224 560 Z" fill="#3a2410"/>')
    s.append('<path d="M186 330 Q196 460 188 560" fill="none" stroke="#6a4420" stroke-width="6" stroke-linecap="round"/>')
    for cx, cy, r, c, o in [(200, 300, 180, "#0a5a30", 0.95), (110, 250, 96, "#0e6a38", 0.95), (290, 250, 96, "#0e6a38", 0.95),
                            (200, 200, 140, "#148a44", 0.95), (140, 150, 80, "#1aa050", 0.9), (260, 150, 80, "#1aa050", 0.9),
                            (200, 100, 90, g[0], 0.85)]:
        s.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{c}" fill-opacity="{o}"/>')
    for x, y in [(120, 300), (280, 290), (200, 250), (150, 200), (250, 190), (200, 130), (90, 230), (310, 230)]:
        s.append(f'<circle cx="{x}" cy="{y}" r="11" fill="{g[1]}"/><circle cx="{x - 3}" cy="{y - 3}" r="4" fill="#ffffff" fill-opacity="0.7"/>')
    s.append('<path d="M178 600 L178 548 Q200 520 222 548 L222 600 Z" fill="#1a0e04"/>')
    return s


def top_coral(g):
    s = mound("#c8a060", "#6a5030")
    for a, c in [(-70, g[0]), (-50, g[1]), (-30, g[2]), (-10, g[0]), (10, g[1]), (30, g[2]), (50, g[0]), (70, g[1])]:
        x2 = 200 + 230 * math.sin(math.radians(a))
        y2 = 560 - 300 * math.cos(math.radians(a))
        s.append(f'<path d="M200 560 L{x2:.0f} {y2:.0f}" stroke="{c}" stroke-width="34" stroke-linecap="round" stroke-opacity="0.8"/>')
    s.append('<path d="M200 560 C40 500 40 300 200 250 C360 300 360 500 200 560 Z" fill="#ffe0c0" fill-opacity="0.35"/>')
    s.append('<circle cx="200" cy="230" r="56" fill="#ffffff" fill-opacity="0.95"/>'
             f'<circle cx="200" cy="230" r="56" fill="{g[1]}" fill-opacity="0.25"/>'
             '<circle cx="182" cy="212" r="16" fill="#ffffff"/>')
    for side in (-1, 1):
        x = 200 + side * 150
        s.append(f'<path d="M{x} 600 Q{x - side * 10} 500 {x + side * 20} 420 M{x} 520 Q{x + side * 40} 480 {x + side * 50} 440" '
                 f'fill="none" stroke="#ff6a8a" stroke-width="16" stroke-linecap="round"/>')
    for x, y, r in [(110, 120, 14), (300, 90, 10), (250, 40, 8), (140, 60, 7), (330, 170, 12)]:
        s.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="3"/>')
    return s


def top_flame(g):
    s = mound("#3a1208", "#1a0604")
    s.append('<path d="M10 600 L150 250 L250 250 L390 600 Z" fill="#2a0a06"/>')
    s.append('<path d="M150 250 L250 250 L230 290 L170 290 Z" fill="#5a1a0a"/>')
    s.append(f'<path d="M185 255 Q175 380 130 600 L160 600 Q200 420 205 256 Z" fill="{g[0]}" fill-opacity="0.85"/>')
    s.append(f'<path d="M215 256 Q250 400 300 600 L320 600 Q260 380 228 256 Z" fill="{g[1]}" fill-opacity="0.7"/>')
    s.append(f'<path d="M200 250 Q120 180 150 90 Q180 150 200 60 Q220 150 250 90 Q280 180 200 250 Z" fill="{g[1]}" fill-opacity="0.9"/>')
    s.append('<path d="M200 240 Q170 190 185 140 Q200 180 215 140 Q230 190 200 240 Z" fill="#fff08a"/>')
    for x, y, r in [(120, 70, 9), (280, 60, 8), (90, 150, 6), (320, 140, 7), (200, 20, 8)]:
        s.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{g[1]}"/>')
    return s


def top_cactus(g):
    s = mound("#d8a050", "#8a5a20")
    s.append('<circle cx="200" cy="170" r="120" fill="#fff08a" fill-opacity="0.35"/><circle cx="200" cy="170" r="80" fill="#ffc83c"/>')
    for i, (w, y) in enumerate([(360, 520), (290, 440), (220, 360), (150, 290)]):
        s.append(f'<rect x="{200 - w / 2:.0f}" y="{y}" width="{w}" height="{600 - y if i == 0 else 84}" fill="{"#b07a30" if i % 2 else "#c8903c"}"/>')
        s.append(f'<rect x="{200 - w / 2:.0f}" y="{y}" width="{w}" height="10" fill="#fff0c0" fill-opacity="0.45"/>')
    s.append('<rect x="164" y="250" width="72" height="40" fill="#8a5a20"/><rect x="180" y="262" width="40" height="28" fill="#3a2008"/>')
    s.append('<path d="M176 600 L176 548 Q200 524 224 548 L224 600 Z" fill="#3a2008"/>')
    for x in (30, 370):
        s.append(f'<rect x="{x - 12}" y="470" width="24" height="100" rx="12" fill="#3a7a30"/>')
    return s


def top_ice(g):
    s = mound("#e8f8ff", "#7ab8ff")
    s.append('<rect x="70" y="360" width="260" height="240" fill="#bff8ff" fill-opacity="0.75"/>')
    for x, w, top in [(70, 70, 240), (330, 70, 240), (200, 100, 120), (135, 60, 300), (265, 60, 300)]:
        s.append(f'<rect x="{x - w / 2}" y="{top + w * 0.9:.0f}" width="{w}" height="{600 - top - w * 0.9:.0f}" fill="#e8f8ff" '
                 f'fill-opacity="0.85" stroke="#ffffff" stroke-width="3"/>')
        s.append(f'<path d="M{x - w / 2 - 8} {top + w * 0.9:.0f} L{x} {top - w * 0.8:.0f} L{x + w / 2 + 8} {top + w * 0.9:.0f} Z" '
                 f'fill="{g[1]}" fill-opacity="0.9" stroke="#ffffff" stroke-opacity="0.7" stroke-width="3"/>')
        s.append(f'<rect x="{x - 8}" y="{top + w * 1.3:.0f}" width="16" height="26" rx="8" fill="#3a6a8a"/>')
    s.append('<path d="M168 600 L168 520 Q200 480 232 520 L232 600 Z" fill="#3a6a8a"/>')
    return s


def top_lantern(g):
    s = mound("#2a6a4a", "#0e3a2a")
    for i, (w, y, h) in enumerate([(300, 470, 130), (240, 360, 90), (190, 270, 80), (140, 190, 70)]):
        s.append(f'<rect x="{200 - w / 2 + 20:.0f}" y="{y}" width="{w - 40}" height="{h}" fill="#8a1a10"/>')
        s.append(f'<rect x="{200 - w / 2 + 34:.0f}" y="{y + 14}" width="{w - 68}" height="{h - 28}" fill="{g[1]}" fill-opacity="0.55"/>')
        # A curved roof with upturned eaves.
        l, r = 200 - w / 2, 200 + w / 2
        s.append(f'<path d="M{l - 34:.0f} {y - 16} Q{l + 6:.0f} {y + 6} {l + 30:.0f} {y - 40} L{r - 30:.0f} {y - 40} '
                 f'Q{r - 6:.0f} {y + 6} {r + 34:.0f} {y - 16} Q{r:.0f} {y + 8} {r - 20:.0f} {y + 6} L{l + 20:.0f} {y + 6} '
                 f'Q{l:.0f} {y + 8} {l - 34:.0f} {y - 16} Z" fill="#1a5a40"/>')
        s.append(f'<path d="M{l + 30:.0f} {y - 40} L{r - 30:.0f} {y - 40} L{r - 40:.0f} {y - 30} L{l + 40:.0f} {y - 30} Z" '
                 f'fill="{g[0]}" fill-opacity="0.7"/>')
    s.append('<path d="M195 160 L200 60 L205 160 Z" fill="#ffe07a"/><circle cx="200" cy="60" r="10" fill="#ffe07a"/>')
    for x, y in [(55, 470), (345, 470), (80, 360), (320, 360)]:
        s.append(f'<path d="M{x} {y} L{x} {y + 20}" stroke="#5a3a1a" stroke-width="3"/>'
                 f'<ellipse cx="{x}" cy="{y + 40}" rx="16" ry="20" fill="{g[1]}"/><circle cx="{x}" cy="{y + 40}" r="26" '
                 f'fill="{g[1]}" fill-opacity="0.25"/>')
    s.append('<path d="M174 600 L174 540 Q200 516 226 540 L226 600 Z" fill="#2a0a06"/>')
    return s


def top_cloud(g):
    s = []
    s.append('<path d="M20 420 A180 180 0 0 1 380 420" fill="none" stroke="#ff8ab0" stroke-width="14" stroke-opacity="0.5"/>'
             '<path d="M36 420 A164 164 0 0 1 364 420" fill="none" stroke="#fff08a" stroke-width="14" stroke-opacity="0.5"/>'
             '<path d="M52 420 A148 148 0 0 1 348 420" fill="none" stroke="#8affc8" stroke-width="14" stroke-opacity="0.5"/>'
             '<path d="M68 420 A132 132 0 0 1 332 420" fill="none" stroke="#8ac8ff" stroke-width="14" stroke-opacity="0.5"/>')
    for x, w, top in [(120, 60, 250), (280, 60, 250), (200, 90, 170)]:
        s.append(f'<rect x="{x - w / 2}" y="{top}" width="{w}" height="{520 - top}" fill="#f0e8ff"/>')
        s.append(f'<path d="M{x - w / 2 - 10} {top} L{x} {top - 70} L{x + w / 2 + 10} {top} Z" fill="{g[0]}"/>')
        s.append(f'<rect x="{x - 9}" y="{top + 30}" width="18" height="30" rx="9" fill="#7a6aa0"/>')
    s.append('<rect x="90" y="370" width="220" height="150" fill="#e0d8f8"/>')
    for x in range(90, 311, 40):
        s.append(f'<rect x="{x}" y="354" width="20" height="20" fill="#e0d8f8"/>')
    for cx, cy, r in [(60, 560, 56), (140, 540, 80), (230, 550, 84), (330, 560, 56), (200, 566, 70), (110, 580, 52),
                      (290, 580, 56)]:
        s.append(f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" fill-opacity="0.9"/>')
    s.append('<path d="M176 600 L176 470 Q200 440 224 470 L224 600 Z" fill="#7a6aa0" fill-opacity="0.8"/>')
    return s


def top_moon(g):
    s = mound("#2a2a40", "#101020")
    s.append(f'<circle cx="200" cy="150" r="130" fill="{g[2]}" fill-opacity="0.2"/>')
    s.append('<path d="M240 75 A100 100 0 1 0 240 225 A80 80 0 1 1 240 75 Z" fill="#e8e8ff" fill-opacity="0.9"/>')
    s.append('<rect x="150" y="330" width="100" height="270" fill="#2a2a50"/><rect x="150" y="330" width="16" height="270" fill="#4a4a80"/>')
    s.append('<path d="M130 340 A70 70 0 0 1 270 340 Z" fill="#3a3a6a"/><path d="M200 300 L290 230" stroke="#8a8ab0" stroke-width="16" '
             'stroke-linecap="round"/>')
    for y in (380, 450):
        s.append(f'<rect x="186" y="{y}" width="28" height="40" rx="14" fill="{g[2]}" fill-opacity="0.8"/>')
    s.append('<path d="M178 600 L178 540 Q200 516 222 540 L222 600 Z" fill="#0a0a14"/>')
    return s


GOLD = ('<linearGradient id="gold" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0%" stop-color="#fff4c0"/>'
        '<stop offset="40%" stop-color="#ffcf4a"/><stop offset="100%" stop-color="#b07a10"/></linearGradient>')


def top_diamond(g):
    # The finale: a great diamond in a crown of rays on a gold pedestal.
    s = []
    for i in range(12):
        a = math.radians(i * 30 + 15)
        s.append(f'<path d="M200 250 L{200 + 190 * math.cos(a - 0.1):.0f} {250 + 190 * math.sin(a - 0.1):.0f} '
                 f'L{200 + 200 * math.cos(a):.0f} {250 + 200 * math.sin(a):.0f} '
                 f'L{200 + 190 * math.cos(a + 0.1):.0f} {250 + 190 * math.sin(a + 0.1):.0f} Z" fill="{g[2] if i % 2 else "#ffffff"}" '
                 f'fill-opacity="0.22"/>')
    s.append('<circle cx="200" cy="250" r="170" fill="#ffffff" fill-opacity="0.12"/>')
    s.append('<path d="M60 600 L90 500 L310 500 L340 600 Z" fill="url(#gold)" stroke="#7a4a00" stroke-width="4"/>'
             '<rect x="80" y="480" width="240" height="28" rx="8" fill="url(#gold)" stroke="#7a4a00" stroke-width="4"/>')
    s.append('<path d="M110 470 L130 400 L170 440 L200 380 L230 440 L270 400 L290 470 Z" fill="url(#gold)" stroke="#7a4a00" '
             'stroke-width="4" stroke-linejoin="round"/>')
    s.append('<path d="M200 90 L300 190 L200 390 L100 190 Z" fill="#bff8ff"/>'
             '<path d="M100 190 L140 130 L260 130 L300 190 Z" fill="#e8ffff"/>'
             '<path d="M140 130 L200 90 L260 130 L200 190 Z" fill="#ffffff" fill-opacity="0.8"/>'
             '<path d="M100 190 L200 190 L200 390 Z" fill="#7ad0ff" fill-opacity="0.7"/>'
             '<path d="M300 190 L200 190 L200 390 Z" fill="#2a6ad0" fill-opacity="0.6"/>'
             '<path d="M200 90 L300 190 L200 390 L100 190 Z" fill="none" stroke="#ffffff" stroke-width="5" stroke-linejoin="round"/>')
    for x, y, r, c in [(70, 120, 22, "#ffffff"), (330, 100, 18, g[2]), (340, 360, 14, "#ffffff"), (60, 380, 16, g[2]),
                       (250, 60, 12, "#ffffff"), (150, 40, 10, g[1])]:
        s.append(sparkle(x, y, r, c))
    for x, c in [(130, "#ff5ac0"), (200, "#3cff8a"), (270, "#2fb8ff")]:
        s.append(gem(x, 458, 14, c, "#000000"))
    return s


TOPS = {"crystal": top_crystal, "tree": top_tree, "coral": top_coral, "flame": top_flame, "cactus": top_cactus,
        "ice": top_ice, "lantern": top_lantern, "cloud": top_cloud, "moon": top_moon, "diamond": top_diamond}


def landmark(motif, glows):
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{TOP_W}" height="{TOP_H}" viewBox="0 0 {TOP_W} {TOP_H}">',
           f'<!-- world map top ({motif} world): the landmark at the end of the path -->']
    out += glow_defs(glows, GOLD if motif == "diamond" else "")
    out.append('<ellipse cx="200" cy="300" rx="200" ry="300" fill="url(#t0)"/>')
    out += TOPS[motif](glows)
    for i, (x, y) in enumerate([(40, 90), (360, 60), (30, 300), (370, 330)]):
        out.append(gem(x, y, 10 + 4 * (i % 2), glows[i % 3], "#000000"))
    out.append('</svg>')
    return "\n".join(out)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "art")
    for w, (name, sky, mid, glows, pfill, pedge, motif) in enumerate(WORLDS, start=1):
        rnd = random.Random(w * 7919)
        files = {
            f"map_bg_w{w}.svg": background(sky, mid, glows, motif, rnd),
            f"map_deco_a_w{w}.svg": decoration(motif, glows, False),
            f"map_deco_b_w{w}.svg": decoration(motif, glows, True),
            f"map_path_w{w}.svg": path_band(pfill, pedge),
            f"map_top_w{w}.svg": landmark(motif, glows),
        }
        for fn, text in files.items():
            with open(os.path.join(root, fn), "w") as f:
                f.write(text + "\n")


if __name__ == "__main__":
    main()
