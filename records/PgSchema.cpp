#include "records/PgSchema.h"

namespace records {

namespace {

// Serializes preparing between stations (any number the program owns).
constexpr const char* kPrepareLock = "731950061";

const std::string kShared = std::string(kSharedSchema);

std::string SharedObjects() {
    const std::string s = PgName(kShared);
    return "create schema if not exists " + s +
           ";"
           " create table if not exists " +
           s +
           ".schema_version (part text primary key, version integer not null);"
           " create table if not exists " +
           s +
           ".record_numbers (number text primary key);"
           // Caseless equality of every script, accents kept apart: the
           // finds on columns without a folded key.
           " do $$ begin if not exists (select 1 from pg_collation where collname = 'folded'"
           " and collnamespace = '" +
           kShared + "'::regnamespace) then create collation " + s +
           ".folded (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"
           " end if; end $$;"
           " create or replace function " +
           s +
           ".tell_change() returns trigger language plpgsql as $$ begin"
           " perform pg_notify('" +
           kChangeChannel +
           "', tg_table_schema || '.' || tg_table_name || ' ' || left(tg_op, 1) || ' ' ||"
           " case when tg_op = 'DELETE' then old.row_key else new.row_key end);"
           " return null; end $$;";
}

// The store's own columns and the change trigger on every table of the
// part that lacks them.
StoreOutcome AddRowColumns(PgConnection& c, const std::string& part) {
    PgReply tables = c.Run("select table_name from information_schema.tables t"
                           " where table_schema = $1 and table_type = 'BASE TABLE'"
                           " and not exists (select 1 from information_schema.columns"
                           " where table_schema = t.table_schema and table_name = t.table_name"
                           " and column_name = 'row_key') order by table_name",
                           {part});
    if (!tables.Ok())
        return PgFailure(tables, StoreStatus::Unavailable);
    for (int i = 0; i < tables.Rows(); ++i) {
        const std::string table = PgTableName(part, tables.Text(i, 0));
        const std::string trigger = PgName(tables.Text(i, 0) + "_told");
        PgReply added =
            c.Run("alter table " + table +
                  " add column row_key bigint generated always as identity primary key,"
                  " add column row_version bigint not null default 1, add column row_writer text;"
                  " create trigger " +
                  trigger + " after insert or update or delete on " + table +
                  " for each row execute function " + PgName(kShared) + ".tell_change()");
        if (!added.Ok())
            return PgFailure(added, StoreStatus::Unavailable);
    }
    return {};
}

StoreValue<int> PartVersion(PgConnection& c, const std::string& part) {
    PgReply version =
        c.Run("select version from " + PgName(kShared) + ".schema_version where part = $1", {part});
    if (!version.Ok())
        return {PgFailure(version, StoreStatus::Unavailable)};
    return {{}, version.Rows() ? static_cast<int>(version.Integer(0, 0)) : 0};
}

StoreOutcome SetPartVersion(PgConnection& c, const std::string& part, int version) {
    PgReply set = c.Run("insert into " + PgName(kShared) +
                            ".schema_version (part, version) values ($1, $2)"
                            " on conflict (part) do update set version = excluded.version",
                        {part, std::to_string(version)});
    return set.Ok() ? StoreOutcome{} : PgFailure(set, StoreStatus::Unavailable);
}

// Runs the script of a part with the part as the place its names land.
StoreOutcome RunInPart(PgConnection& c, const std::string& part, const std::string& script) {
    PgReply path = c.Run("select set_config('search_path', $1, true)", {PgName(part)});
    if (!path.Ok())
        return PgFailure(path, StoreStatus::Unavailable);
    PgReply run = c.Run(script);
    if (!run.Ok())
        return PgFailure(run, StoreStatus::Unavailable);
    PgReply back = c.Run("select set_config('search_path', 'public', true)");
    return back.Ok() ? StoreOutcome{} : PgFailure(back, StoreStatus::Unavailable);
}

StoreOutcome PreparePart(PgConnection& c, const SchemaPart& part, SeedRows seed,
                         PreparedSchema& prepared) {
    StoreValue<int> version = PartVersion(c, part.name);
    if (!version.Ok())
        return version.outcome;
    if (version.value > part.Version())
        return {StoreStatus::Failed, "the server's " + part.name + " tables are of version " +
                                         std::to_string(version.value) +
                                         ", newer than this program knows (" +
                                         std::to_string(part.Version()) + ")"};
    if (version.value == 0) {
        PgReply made = c.Run("create schema " + PgName(part.name));
        if (!made.Ok())
            return PgFailure(made, StoreStatus::Unavailable);
        if (StoreOutcome run = RunInPart(c, part.name, part.script); !run.Ok())
            return run;
        if (seed == SeedRows::Discard) {
            PgReply tables = c.Run("select table_name from information_schema.tables"
                                   " where table_schema = $1 and table_type = 'BASE TABLE'",
                                   {part.name});
            if (!tables.Ok())
                return PgFailure(tables, StoreStatus::Unavailable);
            for (int i = 0; i < tables.Rows(); ++i)
                if (PgReply emptied =
                        c.Run("delete from " + PgTableName(part.name, tables.Text(i, 0)));
                    !emptied.Ok())
                    return PgFailure(emptied, StoreStatus::Unavailable);
        }
        prepared.created.push_back(part.name);
        // The template builds version 1; the steps below build the rest.
        version.value = 1;
    }
    // A part of an older version takes the steps up to this one's.
    for (int v = version.value; v < part.Version(); ++v)
        if (StoreOutcome step = RunInPart(c, part.name, part.upgrades[static_cast<size_t>(v - 1)]);
            !step.Ok())
            return step;
    if (StoreOutcome columns = AddRowColumns(c, part.name); !columns.Ok())
        return columns;
    return SetPartVersion(c, part.name, std::max(version.value, part.Version()));
}

} // namespace

std::string PgTableName(const std::string& part, const std::string& table) {
    return PgName(part) + "." + PgName(table);
}

namespace {

// Whether every part is there at this program's version already: then
// nothing is written (most opens of a window find it so).
bool AllCurrent(PgConnection& c, const std::vector<SchemaPart>& parts) {
    PgReply present = c.Run("select to_regclass($1) is not null and to_regproc($2) is not null",
                            {std::string(kSharedSchema) + ".schema_version",
                             std::string(kSharedSchema) + ".tell_change"});
    if (!present.Ok() || present.Text(0, 0) != "t")
        return false;
    for (const SchemaPart& part : parts) {
        StoreValue<int> version = PartVersion(c, part.name);
        if (!version.Ok() || version.value != part.Version())
            return false;
    }
    return true;
}

} // namespace

StoreValue<PreparedSchema>
PrepareServerSchema(PgConnection& c, const std::vector<SchemaPart>& parts, SeedRows seed) {
    if (AllCurrent(c, parts))
        return {};
    PgReply begun = c.Run("begin");
    if (!begun.Ok())
        return {PgFailure(begun, StoreStatus::Unavailable)};
    StoreValue<PreparedSchema> out;
    auto step = [&]() -> StoreOutcome {
        PgReply locked = c.Run(std::string("select pg_advisory_xact_lock(") + kPrepareLock + ")");
        if (!locked.Ok())
            return PgFailure(locked, StoreStatus::Unavailable);
        PgReply shared = c.Run(SharedObjects());
        if (!shared.Ok())
            return PgFailure(shared, StoreStatus::Unavailable);
        for (const SchemaPart& part : parts)
            if (StoreOutcome prepared = PreparePart(c, part, seed, out.value); !prepared.Ok())
                return prepared;
        PgReply committed = c.Run("commit");
        return committed.Ok() ? StoreOutcome{} : PgFailure(committed, StoreStatus::Unavailable);
    };
    out.outcome = step();
    if (!out.Ok()) {
        (void)c.Run("rollback");
        out.value = {};
    }
    return out;
}

} // namespace records
