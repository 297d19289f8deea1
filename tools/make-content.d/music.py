"""Two short original tunes for the background music, as note lists.

A tune is a list of bars; a bar is a list of (note, eighths) pairs where note
is a name like "E5" or "-" for a rest. Each bar has a bass root.
"""

NOTE_OFFSETS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(name):
    """Equal-tempered frequency of a note name such as "C5", "F#4", "Bb3"."""
    letter, rest = name[0], name[1:]
    semis = NOTE_OFFSETS[letter]
    if rest.startswith("#"):
        semis, rest = semis + 1, rest[1:]
    elif rest.startswith("b"):
        semis, rest = semis - 1, rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def parse(text):
    """ "C5:2 E5:2 | G4:4" -> [[("C5", 2), ("E5", 2)], [("G4", 4)]]"""
    bars = []
    for bar in text.split("|"):
        notes = []
        for token in bar.split():
            name, eighths = token.split(":")
            notes.append((name, int(eighths)))
        bars.append(notes)
    return bars


# A bouncy tune in C major, 8 eighths a bar, two bars per phrase.
HOP_MELODY = parse(
    "C5:2 E5:2 G5:2 E5:2 | F5:2 A5:2 G5:4 |"
    "E5:2 G5:2 C6:2 G5:2 | A5:1 G5:1 F5:2 E5:4 |"
    "D5:2 F5:2 A5:2 F5:2 | E5:2 G5:2 C6:4 |"
    "B5:2 A5:2 G5:2 F5:2 | E5:2 D5:2 C5:4"
)
HOP_BASS = ["C3", "F3", "C3", "G3", "D3", "C3", "G3", "C3"]

# A lilting tune in G major, 6 eighths a bar.
SWING_MELODY = parse(
    "G4:2 B4:2 D5:2 | E5:3 D5:1 B4:2 | C5:2 E5:2 G5:2 | D5:6 |"
    "B4:2 D5:2 G5:2 | A5:3 G5:1 E5:2 | D5:2 C5:2 A4:2 | G4:6"
)
SWING_BASS = ["G2", "C3", "C3", "D3", "G2", "C3", "D3", "G2"]

# (file stem, melody, bass, seconds per eighth, times the tune is played)
TRACKS = [
    ("track_1", HOP_MELODY, HOP_BASS, 0.25, 2),
    ("track_2", SWING_MELODY, SWING_BASS, 0.22, 3),
]
