"""Token ids of the English-only layout the speech library expects.

Ids 0-255 are single bytes (the library's tokenizer needs them, and the
single-space token), then one token per vocabulary word with its leading
space, then unused rows up to end-of-text at 50256. The library names the
special and timestamp tokens that follow by their position.
"""

import corpus

VOCAB_SIZE = 51864
EOT = 50256
SOT = 50257
NO_SPEECH = 50361
TIMESTAMP_BEGIN = 50363  # <|0.00|>; one id per 0.02 s up to <|30.00|>


class Tokens:
    def __init__(self):
        self.vocab_size = VOCAB_SIZE
        self.eot = EOT
        self.sot = SOT
        self.words = list(corpus.VOCABULARY)
        self.id_of = {w: 256 + i for i, w in enumerate(self.words)}
        self.word_of = {i: w for w, i in self.id_of.items()}
        self.letters = False
        self._use(self.id_of.values())

    def _use(self, text_ids):
        self.used = sorted(list(text_ids) + [EOT, SOT] + [TIMESTAMP_BEGIN + k for k in range(1501)])
        self._compact = {t: i for i, t in enumerate(self.used)}

    def use_letters(self):
        """Text as single letters (and spaces and apostrophes) instead of whole
        words: the decoder then copies what the encoder's letter alignment
        already hears, where a whole word has to be pieced together."""
        self.letters = True
        self._use(sorted({ord(c) for c in " abcdefghijklmnopqrstuvwxyz'"}))

    def text(self, sentence, leading_space):
        """The text tokens of one sentence."""
        if self.letters:
            return list((" " + sentence if leading_space else sentence).encode())
        return [self.id_of[w] for w in sentence.split()]

    def piece(self, token):
        """The text a token stands for ('' for special and timestamp tokens)."""
        if token < 256:
            return chr(token)
        return " " + self.word_of[token] if token in self.word_of else ""

    def word(self, w):
        return self.id_of[w]

    def timestamp(self, seconds):
        return TIMESTAMP_BEGIN + int(round(seconds / 0.02))

    def compact(self, token):
        return self._compact[token]

    def strings(self):
        """The vocabulary as written to the file: bytes, words, fillers, end-of-text."""
        table = [bytes([b]) for b in range(256)] + [(" " + w).encode() for w in self.words]
        while len(table) < EOT:
            # Fillers no text ever produces ("~" never joins a word in the tokenizer).
            table.append(("~" + str(len(table))).encode())
        table.append(b" endoftext")
        return table


TOKENS = Tokens()
