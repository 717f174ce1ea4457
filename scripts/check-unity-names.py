#!/usr/bin/env python3
"""Fails when a file-local name repeats in two files of one library.

The libraries compile as unity batches: several .cpp files of a library share
one translation unit. A name that each file keeps to itself (anything in an
unnamed namespace, a `static` function or variable, a namespace-scope `const`
or `constexpr`) then meets its namesake from another file of the batch. Two
identical signatures fail to compile, but two overloads compile, and a call
can quietly pick the other file's helper. Which files share a batch changes as
files are added, so the check looks at the whole library.

Files listed in cmake/CompileApart.cmake compile on their own and are left
out. The reading is lexical (no preprocessor, no templates instantiated): it
looks only at declarations at namespace scope, which is where the unity
hazards live.

Usage: check-unity-names.py <build folder> [source root]
"""
import collections
import os
import re
import sys

TOKEN = re.compile(
    r'R"(?P<d>[^(]*)\((?:.|\n)*?\)(?P=d)"'  # raw string
    r'|"(?:\\.|[^"\\\n])*"'  # string
    r"|'(?:\\.|[^'\\\n])*'"  # character
    r'|//[^\n]*|/\*(?:.|\n)*?\*/'  # comments
    r'|^[ \t]*#(?:[^\n]|\\\n)*'  # preprocessor line
    r'|[A-Za-z_][A-Za-z0-9_]*|::|\S',
    re.M)
WORD = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')
KEYWORDS = set('''const constexpr static inline extern struct class enum union using namespace
template typename auto void int bool double unsigned long short char signed float return
virtual explicit friend operator typedef thread_local'''.split())


def library_sources(build, root):
    """Maps each library of the build to its own .cpp files."""
    libs = collections.defaultdict(list)
    rule = re.compile(r'build (?:\S+/)?CMakeFiles/([^/\s]+)\.dir/\S+\.o: CXX_COMPILER__\S+ (\S+\.(?:cpp|cxx))')
    with open(os.path.join(build, 'build.ninja'), encoding='utf-8') as ninja:
        for line in ninja:
            m = rule.match(line)
            if not m:
                continue
            lib, src = m.groups()
            if lib.startswith(('test', 'bench')) or not src.endswith('.cpp'):
                continue
            src = os.path.relpath(src, root)
            if src.startswith('..') or '_autogen' in src:
                continue
            libs[lib].append(src)
    # In a unity build, ninja names the batches rather than the files: the
    # batch files list their sources.
    for dirpath, _, files in os.walk(build):
        if not dirpath.endswith('/Unity'):
            continue
        lib = os.path.basename(os.path.dirname(dirpath))[:-len('.dir')]
        if lib.startswith(('test', 'bench')):
            continue
        for name in files:
            if not name.endswith('.cxx'):
                continue
            with open(os.path.join(dirpath, name), encoding='utf-8') as batch:
                for line in batch:
                    m = re.match(r'#include "(.+\.cpp)"', line)
                    if m:
                        libs[lib].append(os.path.relpath(m.group(1), root))
    return libs


def declared_names(path):
    """(name, file-local) for each declaration at namespace scope of a file."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read()
    tokens = [t.group(0) for t in TOKEN.finditer(text)]
    tokens = [t for t in tokens if not t.startswith(('//', '/*')) and not t.lstrip().startswith('#')]
    found = []
    scopes = []  # a namespace's name, 'anon' (unnamed) or 'other' (class, function...)
    statement = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        at_namespace_scope = all(s != 'other' for s in scopes)
        if t == '{':
            kind = 'other'
            if at_namespace_scope:
                if statement[:1] == ['namespace']:
                    kind = '::'.join(w for w in statement[1:] if w != '::') or 'anon'
                elif statement[:1] == ['extern'] and len(statement) == 2:
                    kind = ''
                else:
                    found += qualified(scopes, declaration(statement, scopes, True))
                    if statement[:1] == ['enum'] and statement[1:2] not in (['class'], ['struct']):
                        found += qualified(scopes, enumerators(tokens, i, 'anon' in scopes))
            scopes.append(kind)
            statement = []
        elif t == '}':
            if scopes:
                scopes.pop()
            statement = []
        elif t == ';':
            if at_namespace_scope:
                found += qualified(scopes, declaration(statement, scopes, False))
            statement = []
        elif at_namespace_scope:
            statement.append(t)
        i += 1
    return found


def qualified(scopes, names):
    prefix = '::'.join(s for s in scopes if s not in ('anon', ''))
    return [(prefix + '::' + n if prefix else n, local) for n, local in names]


def enumerators(tokens, i, local):
    """The names an unscoped enum puts into the scope around it."""
    names = []
    depth = 0
    expect = True
    for t in tokens[i + 1:]:
        if t in ('(', '{', '['):
            depth += 1
        elif t in (')', ']'):
            depth -= 1
        elif t == '}':
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and t == ',':
            expect = True
        elif expect and WORD.match(t):
            names.append((t, local))
            expect = False
    return names


def declaration(statement, scopes, has_body):
    if not statement or statement[0] in ('namespace', 'friend', 'static_assert'):
        return []
    in_unnamed = 'anon' in scopes
    if statement[0] == 'using':
        return [(statement[1], in_unnamed)] if len(statement) > 2 and statement[2] == '=' else []
    if statement[0] == 'template':
        depth = 0
        for j, t in enumerate(statement):
            depth += (t == '<') - (t == '>')
            if depth == 0 and j > 0:
                statement = statement[j + 1:]
                break
        if not statement:
            return []
    if statement[0] in ('struct', 'class', 'enum', 'union'):
        if '(' in statement or '=' in statement:
            return []
        words = [t for t in statement[1:] if WORD.match(t) and t not in ('class', 'struct', 'final')]
        if not words or (not has_body and len(statement) == 2):
            return []  # forward declaration
        return [(words[0], in_unnamed)]
    if statement[0] == 'typedef':
        return [(statement[-1], in_unnamed)]
    is_static = 'static' in statement[:3]
    equals = statement.index('=') if '=' in statement else len(statement)
    paren = statement.index('(') if '(' in statement else len(statement)
    if paren < equals:  # a function
        j = paren - 1
        if j < 0 or not WORD.match(statement[j]) or statement[j] in KEYWORDS or 'operator' in statement[:paren]:
            return []
        if j >= 1 and statement[j - 1] == '::':
            return []  # a member or a function of another namespace
        return [(statement[j], in_unnamed or is_static)]
    # `= {...}` and `name[] = {...}` open a brace as a body does.
    end = min(equals, statement.index('[') if '[' in statement else len(statement))
    j = end - 1
    if j < 0 or not WORD.match(statement[j]) or statement[j] in KEYWORDS or 'extern' in statement[:3]:
        return []
    if j >= 1 and statement[j - 1] == '::':
        return []
    constant = ('const' in statement or 'constexpr' in statement) and 'inline' not in statement
    return [(statement[j], in_unnamed or is_static or constant)]


def main():
    build = sys.argv[1]
    root = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), '..'))
    apart = set()
    with open(os.path.join(root, 'cmake', 'CompileApart.cmake'), encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if line.endswith('.cpp') and not line.startswith('#'):
                apart.add(line)
    failures = []
    for lib, sources in sorted(library_sources(build, root).items()):
        where = collections.defaultdict(set)
        local = collections.defaultdict(bool)
        for src in sorted(set(sources)):
            if src in apart:
                continue
            for name, is_local in declared_names(os.path.join(root, src)):
                where[name].add(src)
                local[name] |= is_local
        # A header of the library's folders, included by one file of a batch,
        # meets the file-local names of the others: its names count, though
        # they are no file's own.
        folders = {os.path.dirname(src) for src in sources}
        for folder in sorted(folders):
            for header in sorted(os.listdir(os.path.join(root, folder))):
                if header.endswith('.h'):
                    path = os.path.join(folder, header)
                    for name, _ in declared_names(os.path.join(root, path)):
                        where[name].add(path)
        for name in sorted(where):
            if len(where[name]) > 1 and local[name]:
                failures.append(f'{lib}: "{name}" is declared in {", ".join(sorted(where[name]))}')
    if failures:
        print('File-local names repeated within a library (a unity batch would join them):')
        print('\n'.join('  ' + f for f in failures))
        print('Give each a name of its own (see "Building and running tests" in docs/DEVELOPING.md).')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
