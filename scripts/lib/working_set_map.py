#!/usr/bin/env python3
"""The working set of a running Wine process, by what holds it.

Under Wine a Windows program is a Linux process: its working set is that
process's resident memory, and its Windows addresses are the process's own.
This reads /proc/PID/smaps and sums the resident pages per mapping:

  program image        the executable's own file
  Windows libraries    Wine's PE libraries (.dll, .drv)
  Unix libraries       the .so files behind them (X11, fonts, ...)
  window surfaces      System V shared memory (the X server's window images)
  thread stacks        anonymous regions shaped like a Wine thread's stack
                       (the Windows stack, then a 1 MiB kernel stack and the
                       thread block), counted per thread; a stack that
                       shares its region with another allocation counts
                       as other private
  other private        heaps, bitmaps, everything else anonymous
  other files          fonts, locale tables, themes

  working_set_map.py PID [--top N]
"""
import re
import sys


def regions(pid):
    current = None
    with open(f'/proc/{pid}/smaps') as smaps:
        for line in smaps:
            head = re.match(r'^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$', line)
            if head:
                current = {'lo': int(head.group(1), 16), 'hi': int(head.group(2), 16),
                           'perm': head.group(3), 'name': head.group(4).strip(), 'rss': 0}
                yield current
            elif line.startswith('Rss:'):
                current['rss'] = int(line.split()[1])


def is_thread_stack(region):
    # A Wine thread's stack region is at least 1 MiB of Windows stack plus the
    # 1 MiB kernel stack and a few pages; its resident pages sit at the top of
    # the Windows stack.
    size_kib = (region['hi'] - region['lo']) // 1024
    return region['name'] == '' and region['perm'] == 'rw-p' and size_kib >= 3000 and size_kib % 1024 >= 1016


def category(region, program):
    name = region['name']
    if program and name.endswith(program):
        return 'program image'
    if name.startswith('/SYSV'):
        return 'window surfaces'
    if name.endswith(('.dll', '.drv', '.exe')) and '/wine/' in name:
        return 'Windows libraries'
    if '.so' in name:
        return 'Unix libraries'
    if name == '':
        return 'thread stacks' if is_thread_stack(region) else 'other private'
    if name.startswith('['):
        return 'other private'
    return 'other files'


def main():
    pid = sys.argv[1]
    top = int(sys.argv[sys.argv.index('--top') + 1]) if '--top' in sys.argv else 12
    with open(f'/proc/{pid}/cmdline', 'rb') as f:
        words = f.read().split(b'\0')
    program = words[0].decode(errors='replace').replace('\\', '/').split('/')[-1] if words else ''
    totals, names, stacks = {}, {}, 0
    for region in list(regions(pid)):
        cat = category(region, program)
        totals[cat] = totals.get(cat, 0) + region['rss']
        if cat == 'thread stacks':
            stacks += 1
        key = region['name'] or f"[private {region['lo']:#x}, {(region['hi'] - region['lo']) // 1024} KiB]"
        names[(cat, key)] = names.get((cat, key), 0) + region['rss']
    status = {}
    with open(f'/proc/{pid}/status') as f:
        for line in f:
            key, _, value = line.partition(':')
            status[key] = value.strip()
    print(f"{program}: working set {status.get('VmRSS')}, peak {status.get('VmHWM')}, "
          f"{status.get('Threads')} threads (1 kB = 1 KiB)")
    for cat, kib in sorted(totals.items(), key=lambda item: -item[1]):
        extra = f'  ({stacks} threads)' if cat == 'thread stacks' else ''
        print(f'  {kib / 1024:7.1f} MiB  {cat}{extra}')
    print(f'  largest {top}:')
    for (cat, key), kib in sorted(names.items(), key=lambda item: -item[1])[:top]:
        print(f'  {kib / 1024:7.1f} MiB  {key}  ({cat})')


if __name__ == '__main__':
    main()
