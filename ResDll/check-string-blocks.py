#!/usr/bin/env python3
"""Fails when strings of one string-table block (ids n*16 .. n*16+15) are spread over more
than one .rc file: the linker takes each block from one file only and crashes or drops
strings otherwise. Usage: check-string-blocks.py RESDLL_DIR RC_FILE..."""
import glob
import os
import re
import sys

folder, rc_files = sys.argv[1], sys.argv[2:]
ids = {}
for header in glob.glob(os.path.join(folder, '*Ids.h')):
    for line in open(header, encoding='utf-8'):
        m = re.match(r'#define\s+(IDS_\w+)\s+(\w+)', line)
        if m:
            ids[m.group(1)] = int(m.group(2), 0)

owner = {}
failed = False
for rc in rc_files:
    text = open(os.path.join(folder, rc), encoding='utf-8').read()
    for table in re.finditer(r'STRINGTABLE\s*\n\s*BEGIN(.*?)\n\s*END', text, re.S):
        for line in table.group(1).splitlines():
            words = line.split()
            if not words or words[0].startswith('//'):
                continue
            name = words[0]
            if name not in ids:
                print(f'{rc}: string {name} has no id in an area header', file=sys.stderr)
                failed = True
                continue
            block = ids[name] // 16
            first = owner.setdefault(block, rc)
            if first != rc:
                print(f'{rc}: {name} ({ids[name]:#x}) shares string block {block * 16:#x}-'
                      f'{block * 16 + 15:#x} with {first}; put the whole block in one file '
                      f'(Strings.rc holds 0xE800-0xE82F)', file=sys.stderr)
                failed = True
sys.exit(1 if failed else 0)
