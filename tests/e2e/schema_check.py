#!/usr/bin/python3
"""Checks level files against troopline's schemas with a standard draft 2020-12 validator.

Reads a job (JSON) from the file named by its one argument:
  {"schemas": {"project": "<file>", "input": "<file>"},
   "projects": ["<project folder>", ...],
   "files": [{"schema": "project", "def": "scene", "file": "<file>"}, ...]}
and prints one JSON line per schema and per file checked:
  {"schema": "project", "ok": true}              the schema is a valid 2020-12 schema
  {"file": "<file>", "ok": false, "errors": [{"pointer": "/objects/0", "message": "..."}]}
A project is its project.json and every scene, template and material file it names.
Exits 0 when everything is valid, 1 when something is not, 3 when the validator is missing.
"""
import json
import os
import sys

try:
    from jsonschema import Draft202012Validator
except ImportError:
    print("jsonschema with Draft202012Validator is not installed (python3-jsonschema)")
    sys.exit(3)


def validator_for(schema, definition):
    # The same schema with its root pointing at one definition, so that its "#/$defs/..."
    # references still resolve inside it.
    if definition:
        schema = dict(schema)
        schema["$ref"] = "#/$defs/" + definition
    return Draft202012Validator(schema)


def pointer(path):
    return "".join("/" + str(p).replace("~", "~0").replace("/", "~1") for p in path)


def check_file(schema, definition, path):
    with open(path, encoding="utf-8") as f:
        document = json.load(f)
    errors = sorted(validator_for(schema, definition).iter_errors(document),
                    key=lambda e: list(map(str, e.absolute_path)))
    return document, [{"pointer": pointer(e.absolute_path), "message": e.message[:300]}
                      for e in errors]


def project_files(folder, project):
    """(definition, path) of every file a project.json names."""
    named = [("scene", s) for s in project.get("scenes", [])]
    for key, definition in (("templates", "template"), ("materials", "material")):
        named += [(definition, v) for v in project.get(key, {}).values()]
    return [(d, os.path.join(folder, p)) for d, p in named if isinstance(p, str)]


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        job = json.load(f)
    schemas = {}
    all_ok = True

    def report(entry):
        nonlocal all_ok
        all_ok = all_ok and entry["ok"]
        print(json.dumps(entry), flush=True)

    for name, path in job.get("schemas", {}).items():
        with open(path, encoding="utf-8") as f:
            schemas[name] = json.load(f)
        try:
            Draft202012Validator.check_schema(schemas[name])
            report({"schema": name, "ok": True})
        except Exception as e:  # a SchemaError names what is wrong
            report({"schema": name, "ok": False, "errors": [{"message": str(e)[:500]}]})

    def check(schema_name, definition, path):
        try:
            document, errors = check_file(schemas[schema_name], definition, path)
        except (OSError, ValueError) as e:
            report({"file": path, "ok": False, "errors": [{"pointer": "", "message": str(e)}]})
            return None
        report({"file": path, "ok": not errors, "errors": errors})
        return document

    for folder in job.get("projects", []):
        project = check("project", None, os.path.join(folder, "project.json"))
        if isinstance(project, dict):
            for definition, path in project_files(folder, project):
                check("project", definition, path)
    for f in job.get("files", []):
        check(f["schema"], f.get("def"), f["file"])
    sys.exit(0 if all_ok else 1)


if __name__ == "__main__":
    main()
