# SPDX-License-Identifier: MIT
"""Which Debian package a file of the system comes from, and what a set of packages brings with it.

Read from dpkg's own database: the file lists of the installed packages, and their
relations. A set's closure is what apt installs with it, as far as it is installed here:
the set, every Essential package, and all they depend on, pre-depend on or recommend (apt
installs recommendations), an alternative or a provider of a virtual package counting when
it is installed.
"""

from __future__ import annotations

import os
import subprocess
from pathlib import Path

INFO = Path("/var/lib/dpkg/info")
# The folders that Debian's merged /usr reaches from the root as well.
MERGED = ("bin", "sbin", "lib", "lib32", "lib64", "libx32")


def aliases(path: str) -> list[str]:
    """The names dpkg may know a file by: as given, with its links followed, and under /usr or
    the root where /usr is merged."""
    names = []
    for name in (os.path.normpath(path), os.path.realpath(path)):
        names.append(name)
        top = name.split("/")[1] if name.count("/") > 1 else ""
        if top in MERGED:
            names.append("/usr" + name)
        elif name.startswith("/usr/") and name.split("/")[2] in MERGED:
            names.append(name[len("/usr"):])
    return list(dict.fromkeys(names))


def relation_names(field: str) -> list[list[str]]:
    """The groups of a Depends-like field, each group its alternatives' package names."""
    groups = []
    for group in filter(None, (g.strip() for g in field.split(","))):
        groups.append([alternative.split()[0].split(":")[0] for alternative in group.split("|") if alternative.strip()])
    return groups


class Packages:
    def __init__(self):
        self._owners: dict[str, set[str]] = {}
        for listing in INFO.glob("*.list"):
            package = listing.stem.split(":")[0]
            for line in listing.read_text(encoding="utf-8", errors="replace").splitlines():
                self._owners.setdefault(line, set()).add(package)
        fields = "${Package}\x1f${db:Status-Status}\x1f${Essential}\x1f${Pre-Depends}\x1f${Depends}\x1f" \
                 "${Recommends}\x1f${Provides}\n"
        done = subprocess.run(["dpkg-query", "-W", "-f", fields], capture_output=True, text=True, check=True,
                              timeout=120)
        self.installed: set[str] = set()
        self.essential: set[str] = set()
        self._needs: dict[str, list[list[str]]] = {}
        self._providers: dict[str, set[str]] = {}
        for line in done.stdout.splitlines():
            name, status, essential, pre_depends, depends, recommends, provides = line.split("\x1f")
            if status != "installed":
                continue
            self.installed.add(name)
            if essential == "yes":
                self.essential.add(name)
            self._needs[name] = relation_names(pre_depends) + relation_names(depends) + relation_names(recommends)
            for (virtual, *_) in relation_names(provides):
                self._providers.setdefault(virtual, set()).add(name)

    def owners(self, path: str) -> set[str]:
        """The packages that ship the file; none for a file no package ships."""
        for name in aliases(path):
            if name in self._owners:
                return self._owners[name]
        return set()

    def files(self, package: str) -> list[str]:
        listing = next(INFO.glob(f"{package}.list"), None) or next(INFO.glob(f"{package}:*.list"), None)
        return listing.read_text(encoding="utf-8").splitlines() if listing else []

    def closure(self, roots: list[str]) -> set[str]:
        """What apt brings with the roots, as far as it is installed here."""
        found: set[str] = set()
        waiting = [*roots, *self.essential]
        while waiting:
            name = waiting.pop()
            for candidate in {name} | self._providers.get(name, set()):
                if candidate in self.installed and candidate not in found:
                    found.add(candidate)
                    waiting.extend(alternative for group in self._needs[candidate] for alternative in group)
        return found
