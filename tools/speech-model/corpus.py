"""The closed vocabulary and the small grammar the test model is trained on.

Sentences are lower case words from VOCABULARY, without punctuation. Every
word the test suite speaks is in the vocabulary; the sentences the tests speak
for word checks are drawn from the held-out list, never from training.
"""

import random

NUMBERS = """zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen
sixteen seventeen eighteen nineteen twenty thirty forty fifty sixty seventy eighty ninety hundred thousand
first second third fourth fifth last next""".split()

DAYS = "monday tuesday wednesday thursday friday saturday sunday".split()
MONTHS = """january february march april may june july august september october november december""".split()
SEASONS = "spring summer autumn winter".split()
TIMES = "today tomorrow yesterday morning afternoon evening noon week month year quarter".split()

NAMES = "anna ben clara david emma frank grace henry maya ada ana bo lucas nora oscar paul".split()

# Nouns that take "the", in singular and plural where both read naturally.
NOUNS = """meeting agenda budget report project team plan deadline office email calendar schedule
note notes minutes decision item update status number numbers revenue cost price client customer
partner manager director product design launch release version draft document slide slides
presentation question questions answer idea ideas goal goals risk risks issue issues task tasks
priority contract invoice order payment account marketing finance support training interview
feedback proposal strategy roadmap demo test memo recording transcript summary room microphone
booth queue caption captions editor sentence page part show voice video waveform list call review
sales research sprint agreement office board group week plans results""".split()

ADJECTIVES = """new old good great strong high low big small short long early late quick slow ready
important urgent final open quarterly weekly monthly annual main next last second live clear simple
full empty""".split()

# Verbs in their base form and third person, for "we VERB" and "the X VERBS".
VERBS = [
    ("start", "starts"), ("move", "moves"), ("send", "sends"), ("check", "checks"), ("review", "reviews"),
    ("discuss", "discusses"), ("share", "shares"), ("write", "writes"), ("read", "reads"), ("call", "calls"),
    ("finish", "finishes"), ("need", "needs"), ("want", "wants"), ("keep", "keeps"), ("make", "makes"),
    ("take", "takes"), ("bring", "brings"), ("approve", "approves"), ("update", "updates"),
    ("schedule", "schedules"), ("cancel", "cancels"), ("confirm", "confirms"), ("prepare", "prepares"),
    ("present", "presents"), ("change", "changes"), ("open", "opens"), ("close", "closes"),
    ("plan", "plans"), ("test", "tests"), ("record", "records"), ("show", "shows"), ("play", "plays"),
]

OTHER = """the a of to in on at for from with about by and or but not this that these our your their
my all some every each more less very really please thank thanks you hello hi good everyone we i they
it is are was will can should must let us be have has had been look looks strong time again also still
now then here there up down over after before into out other same side back welcome talk goes end ends once
testing spoken importing its today agenda let go done yes no okay right well just so one""".split()

# Words of sentences the suite speaks to the app (greetings, memo and caption lines).
SUITE_WORDS = """good morning everyone the quarterly numbers look strong this time let us review agenda for
meeting today budget starts at noon hello from booth memo is about spring queue moves friday
live caption check practice page quick dictate please write sentence into editor waveform of a
spoken importing video keeps its voice playback goes to very end once testing second microphone
one two three welcome back show we talk part quarter and other side room again""".split()

VOCABULARY = sorted(set(NUMBERS + DAYS + MONTHS + SEASONS + TIMES + NAMES + NOUNS + ADJECTIVES
                        + [w for pair in VERBS for w in pair] + OTHER + SUITE_WORDS))

SMALL_NUMBERS = NUMBERS[1:20]
TENS = "twenty thirty forty fifty sixty seventy eighty ninety".split()


def number(rng):
    r = rng.random()
    if r < 0.5:
        return rng.choice(SMALL_NUMBERS)
    if r < 0.8:
        return rng.choice(TENS) + ("" if rng.random() < 0.3 else " " + rng.choice(NUMBERS[1:10]))
    return rng.choice(NUMBERS[1:10]) + " " + rng.choice(["hundred", "thousand"])


def noun_phrase(rng):
    r = rng.random()
    if r < 0.45:
        return "the " + rng.choice(NOUNS)
    if r < 0.7:
        return "the " + rng.choice(ADJECTIVES) + " " + rng.choice(NOUNS)
    if r < 0.8:
        return rng.choice(["our", "your", "their", "this", "that", "my"]) + " " + rng.choice(NOUNS)
    if r < 0.9:
        return number(rng) + " " + rng.choice(NOUNS)
    return rng.choice(NAMES)


def when(rng):
    r = rng.random()
    if r < 0.3:
        return "on " + rng.choice(DAYS)
    if r < 0.45:
        return "in " + rng.choice(MONTHS + SEASONS)
    if r < 0.6:
        return rng.choice(["today", "tomorrow", "yesterday", "this week", "next week", "this morning",
                           "this afternoon", "this evening", "next month", "this quarter"])
    if r < 0.75:
        return "at " + rng.choice(["noon", number(rng)])
    if r < 0.88:
        return rng.choice(["before", "after"]) + " " + rng.choice(DAYS + MONTHS + ["noon", "the meeting", "the call"])
    return "by " + rng.choice(DAYS + MONTHS)


def clause(rng):
    verb, verbs = rng.choice(VERBS)
    r = rng.random()
    if r < 0.22:
        return f"{noun_phrase(rng)} {verbs} {noun_phrase(rng)}"
    if r < 0.4:
        subject = rng.choice(["we", "i", "they", "you"])
        modal = rng.choice(["will", "can", "should", "must", "need to", "want to"])
        return f"{subject} {modal} {verb} {noun_phrase(rng)}"
    if r < 0.52:
        return f"{rng.choice(NAMES)} {verbs} {noun_phrase(rng)} {when(rng)}"
    if r < 0.64:
        return f"{noun_phrase(rng)} {rng.choice(['is', 'was', 'will be'])} {rng.choice(ADJECTIVES)}"
    if r < 0.74:
        return f"let us {verb} {noun_phrase(rng)}"
    if r < 0.82:
        return f"please {verb} {noun_phrase(rng)} {rng.choice(['to', 'for', 'with', 'from'])} {noun_phrase(rng)}"
    if r < 0.9:
        return f"{noun_phrase(rng)} {rng.choice(['moves to', 'starts at', 'ends at', 'is on'])} {rng.choice(DAYS + ['noon'])}"
    return f"{rng.choice(['we have', 'there are', 'they have'])} {number(rng)} {rng.choice(NOUNS)}"


def sentence(rng):
    parts = []
    r = rng.random()
    if r < 0.12:
        parts.append(rng.choice(["good morning everyone", "hello everyone", "hello", "thank you", "okay",
                                 "good afternoon", "welcome back", "thanks everyone", "so", "well"]))
    parts.append(clause(rng))
    r = rng.random()
    if r < 0.35:
        parts.append(when(rng))
    elif r < 0.55:
        parts.append(rng.choice(["and", "but", "so", "then"]) + " " + clause(rng))
    text = " ".join(parts)
    return " ".join(text.split())


def sentences(count, seed):
    """`count` distinct sentences of 3 to 18 words, in a fixed order for `seed`."""
    rng = random.Random(seed)
    seen = set()
    result = []
    while len(result) < count:
        s = sentence(rng)
        n = len(s.split())
        if 3 <= n <= 18 and s not in seen:
            seen.add(s)
            result.append(s)
    return result


def split(train_count, heldout_count, seed=20261217):
    """Training and held-out sentences; no held-out sentence is in training."""
    everything = sentences(train_count + heldout_count, seed)
    rng = random.Random(seed + 1)
    rng.shuffle(everything)
    return everything[heldout_count:], everything[:heldout_count]


if __name__ == "__main__":
    missing = [w for s in sentences(2000, 1) for w in s.split() if w not in VOCABULARY]
    assert not missing, missing
    print(len(VOCABULARY), "words")
    for s in sentences(10, 7):
        print(s)
