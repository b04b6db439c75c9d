#!/usr/bin/env python3
"""Writes decimal_cases.txt: random decimal products and quotients with the
exact result (fractions.Fraction) rounded half up, on the magnitude, to 16
base-100 digits. The operands are rounded the same way first, so that a
decimal holds them exactly. Each line: a op b result, all as decimal texts."""
import random
from fractions import Fraction


def random_text(rng):
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(1, 32)))
    digits = digits.lstrip("0") or str(rng.randint(1, 9))
    return ("-" if rng.random() < 0.5 else "") + digits + "e" + str(rng.randint(-20, 20))


def rounded_text(value):
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    v = abs(value)
    e = 0
    while v >= Fraction(100) ** e:
        e += 1
    while v < Fraction(100) ** (e - 1):
        e -= 1
    scaled = v / Fraction(100) ** (e - 16)
    r = (scaled + Fraction(1, 2)).__floor__()
    return f"{sign}{r}e{2 * (e - 16)}"


def main():
    rng = random.Random(20261215)
    with open("decimal_cases.txt", "w") as out:
        for i in range(400):
            a = rounded_text(Fraction(random_text(rng)))
            b = rounded_text(Fraction(random_text(rng)))
            op = "*" if i % 2 == 0 else "/"
            fa, fb = Fraction(a), Fraction(b)
            exact = fa * fb if op == "*" else fa / fb
            out.write(f"{a} {op} {b} {rounded_text(exact)}\n")


main()
