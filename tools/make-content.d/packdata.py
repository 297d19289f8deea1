"""Authored data of the content pack: letters, rivals, reminders, texts.

Everything here is plain data; tools/make-content turns it into files and
assets/content.json. Change a value here and rerun the generator.
"""

# Letter and the word its clip names and pictures (tools/make-content.d/wordpictures.py).
LETTERS = [
    ("A", "apple"), ("B", "ball"), ("C", "cat"), ("D", "dog"),
    ("E", "egg"), ("F", "fish"), ("G", "goat"), ("H", "hat"),
    ("I", "igloo"), ("J", "jam"), ("K", "kite"), ("L", "lion"),
    ("M", "moon"), ("N", "nest"), ("O", "owl"), ("P", "pig"),
    ("Q", "queen"), ("R", "rain"), ("S", "sun"), ("T", "tree"),
    ("U", "umbrella"), ("V", "van"), ("W", "whale"), ("X", "xylophone"),
    ("Y", "yo-yo"), ("Z", "zebra"),
]

# Each letter's phonic sound as espeak-ng phonemes (its [[...]] input) and the speaking speed.
# Stops carry the shortest schwa (a fast "buh"), continuous sounds are held without one
# ("mmm", "sss"; "m-" is a syllabic m), vowels are the short vowels of the words.
PHONICS = {
    "A": ("a", 120), "B": ("b@", 170), "C": ("k@", 170), "D": ("d@", 170),
    "E": ("E", 120), "F": ("f:", 120), "G": ("g@", 170), "H": ("h@", 170),
    "I": ("I", 120), "J": ("dZ@", 170), "K": ("k@", 170), "L": ("l-", 120),
    "M": ("m-", 120), "N": ("n-", 120), "O": ("0", 120), "P": ("p@", 170),
    "Q": ("kw@", 170), "R": ("3:", 120), "S": ("s:", 120), "T": ("t@", 170),
    "U": ("V", 120), "V": ("vvv", 120), "W": ("w@", 170), "X": ("ks", 120),
    "Y": ("j@", 170), "Z": ("zzz", 120),
}

# Clips of these letters ship inside the app; the others come from the server.
PACKAGED_LETTERS = "ABCDE"

# Ad-slot placeholders (index -1) go before the record at these list
# positions of the letter sequence (after E and after O).
PLACEHOLDER_AFTER = [5, 15]

# Made-up rivals, in place order (most medals first).
RIVAL_NAMES = [
    "Sunny Sam", "Bubbly Bea", "Captain Kit", "Dizzy Dot", "Happy Hugo",
    "Lucky Lola", "Jolly Jack", "Merry Mia", "Zippy Zoe", "Busy Ben",
    "Cosy Cleo", "Peppy Pip", "Rosy Ruby", "Tiny Tom", "Giggly Gus",
    "Fuzzy Finn", "Sparky Sue", "Noodle Ned", "Wiggly Wen", "Puddle Pam",
]
RIVAL_TOP_MEDALS = 2400
RIVAL_LAST_MEDALS = 20

LOADING_TEXTS = ["Loading", "Loading.", "Loading..", "Loading..."]
LOADING_INTERVAL = 0.4

# Quiz screen settings that the design leaves to the authored screen.
ANSWER_TIME = 10.0
ANSWER_BUTTONS = 4

APP_TITLE = "Glyphie ABC"

NOTIFICATION_TEXTS = [
    "Glyphie misses you! Come and meet a new letter.",
    "Can you find the letter B? Let's play!",
    "Time for a letter adventure!",
    "Win more medals in the letter quiz!",
    "Watch a letter clip and sing along!",
    "Your letter friends are waiting for you!",
]

# (channelID, channelName, channelDes) per channel.
CHANNELS = {
    "daily": ("glyphie_daily", "Daily reminders",
              "A friendly reminder to play with letters every day"),
    "weekend": ("glyphie_weekend", "Weekend reminders",
                "Letter games for the weekend"),
}

# (notiType value, notiType name, channel, explicitID): one record per kind
# that the reminders plan.
NOTIFICATIONS = [
    (1, "DAILY_12_AM", "daily", 1001),
    (2, "DAILY_9_PM", "daily", 1002),
    (8, "WEEKEND_11AM", "weekend", 1008),
    (9, "WEEKEND_15PM", "weekend", 1009),
    (10, "WEEKEND_19PM", "weekend", 1010),
    (11, "WEEKEND_22PM", "weekend", 1011),
]
VIBRATION_PATTERN = [0, 250, 250, 250]

# Values the content server's remote configuration answers with.
REMOTE_CONFIG = {"ads_interval_android": 30, "appOpenAds": 1,
                 "time_load_startapp": 6}

# Leaderboard top-three looks and the normal row colour (#RRGGBBAA).
RANK_COLORS = ["#FFD54AFF", "#CFD8DCFF", "#E0A070FF"]
RANK_NORMAL_COLOR = "#FFFFFFFF"
