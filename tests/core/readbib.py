# Reads a BibTeX file with pybtex, a parser that is not the program's, and
# prints what it read as JSON: for each entry its key, type, fields as written
# and the authors' parts as pybtex splits them.
import json
import sys

from pybtex.database import parse_file

data = parse_file(sys.argv[1], bib_format="bibtex")
entries = []
for key, entry in data.entries.items():
    authors = []
    for person in entry.persons.get("author", []):
        authors.append({
            "first": " ".join(person.first_names + person.middle_names),
            "last": " ".join(person.prelast_names + person.last_names),
            "lineage": " ".join(person.lineage_names),
        })
    entries.append({"key": key, "type": entry.type, "fields": dict(entry.fields), "authors": authors})
json.dump(entries, sys.stdout, ensure_ascii=False)
