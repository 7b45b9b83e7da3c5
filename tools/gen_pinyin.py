#!/usr/bin/env python3
"""Placeholder generator; writes empty tables."""
import argparse
ap = argparse.ArgumentParser()
ap.add_argument('--source'); ap.add_argument('--table'); ap.add_argument('--text')
a = ap.parse_args()
import os
os.makedirs(os.path.dirname(a.table), exist_ok=True)
open(a.table, 'w').write('// generated\n')
open(a.text, 'w').write('')
