"""Tosses per second of numpy at the job toss_bench measures: draw the head
counts of n fair coins and tally them into n + 1 slots. Prints one JSON object,
{"<n>": tosses_per_s, ...}, for scripts/bench to merge."""

import json
import time

import numpy as np

COIN_COUNTS = (1, 16, 64, 1000)
CHUNK = 1 << 20  # large enough that per-call overhead is negligible
REPETITIONS = 3
SECONDS_PER_REPETITION = 0.5


def tosses_per_second(rng, coins):
    tally = np.zeros(coins + 1, dtype=np.int64)
    tosses = 0
    start = time.perf_counter()
    while True:
        tally += np.bincount(rng.binomial(coins, 0.5, size=CHUNK), minlength=coins + 1)
        tosses += CHUNK
        elapsed = time.perf_counter() - start
        if elapsed >= SECONDS_PER_REPETITION:
            break
    assert tally.sum() == tosses
    return tosses / elapsed


def main():
    rng = np.random.default_rng()
    # Best of a few: the least disturbed by whatever else the machine is doing.
    result = {
        str(coins): max(tosses_per_second(rng, coins) for _ in range(REPETITIONS))
        for coins in COIN_COUNTS
    }
    print(json.dumps(result))


if __name__ == "__main__":
    main()
