#!/usr/bin/env python3
"""Writes the apparent resistivities and phases of an EDI file that holds only
impedances (ZXYR, ZXYI, ZXY.VAR and the same for yx) as an EDI file of rho and
phase blocks with their errors, which QVSN's EDI import reads:

    rho = 0.2 / f |Z|^2 (Z in mV/km/nT), phase = arg Z in degrees,
    drho = 2 rho dZ / |Z|, dphase = asin(dZ / |Z|) in degrees, dZ = sqrt(VAR).

tests/data/edi/tf_edi_metronix_rho_phase.edi is this program's output for
tf_edi_metronix.edi:

    tools/edi_rho_phase.py tests/data/edi/tf_edi_metronix.edi \\
        tests/data/edi/tf_edi_metronix_rho_phase.edi
"""
import math
import sys

SKIP = ('HEAD', 'INFO', 'HMEAS', 'EMEAS', 'END', 'COH')


def blocks(path):
    found, cur = {}, None
    for line in open(path):
        if line.startswith('>'):
            w = line[1:].split()
            cur = w[0] if w and not w[0].startswith(('!', '=')) and w[0] not in SKIP else None
            if cur and cur.endswith('.EXP'):
                cur = None
            continue
        if cur:
            found.setdefault(cur, []).extend(float(v) for v in line.split())
    return found


def block(name, values):
    text = '>%s ROT=NORTH //%d\n' % (name, len(values))
    for i in range(0, len(values), 5):
        text += ' '.join('%14.6E' % v for v in values[i:i + 5]) + '\n'
    return text


def main(src, dst):
    b = blocks(src)
    f = b['FREQ']
    n = len(f)
    out = ('>HEAD\n  DATAID="GEO858"\n  EMPTY=1.0E+32\n\n>=DEFINEMEAS\n  MAXCHAN=5\n  REFTYPE=CART\n\n'
           '>=MTSECT\n  SECTID=GEO858\n  NFREQ=%d\n\n' % n)
    out += block('FREQ', f).replace(' ROT=NORTH', '')
    for c in ('XY', 'YX'):
        zr, zi, var = b['Z%sR' % c], b['Z%sI' % c], b['Z%s.VAR' % c]
        rho, drho, phs, dphs = [], [], [], []
        for k in range(n):
            z2 = zr[k] ** 2 + zi[k] ** 2
            a, dz = math.sqrt(z2), math.sqrt(var[k])
            rho.append(0.2 / f[k] * z2)
            drho.append(2 * rho[-1] * dz / a)
            phs.append(math.degrees(math.atan2(zi[k], zr[k])))
            dphs.append(math.degrees(math.asin(min(1.0, dz / a))))
        out += block('RHO' + c, rho) + block('RHO%s.ERR' % c, drho)
        out += block('PHS' + c, phs) + block('PHS%s.ERR' % c, dphs)
    out += '>END\n'
    with open(dst, 'w') as fh:
        fh.write(out)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
