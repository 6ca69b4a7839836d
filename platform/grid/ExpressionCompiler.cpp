/*
 * Parses expression text by recursive descent and binds it as it goes. Each parse function reads
 * tokens from m_lex through advance(), appends nodes to the expression's vector through add() and
 * returns the new node's index, or -1 once fail() has recorded the first error. Children are
 * always appended before their parent, so a parent's a and b point at lower indices. Operator
 * nodes pass through fold(), which runs the evaluator on them when their inputs are constants.
 * m_depth counts open OR levels, NOT, unary minus and calls, and each successful path lowers it
 * again.
 */
#include "platform/grid/ExpressionCompiler_p.h"

#include "platform/grid/CoreBridge.h"
#include "platform/grid/ExpressionEvaluator_p.h"

#include <optional>

namespace grid {

namespace {

// Number carries an exact decimal and Real a double; arithmetic and comparison accept any mix of
// the two.
bool isNumeric(VType t)
{
    return t == VType::Number || t == VType::Real;
}

// Swaps the direction of an ordering so the operands can change sides: 5 < price becomes price >
// 5. Eq and Ne read the same both ways and are returned unchanged.
CmpOp mirrored(CmpOp op)
{
    switch (op) {
    case CmpOp::Lt:
        return CmpOp::Gt;
    case CmpOp::Gt:
        return CmpOp::Lt;
    case CmpOp::Le:
        return CmpOp::Ge;
    case CmpOp::Ge:
        return CmpOp::Le;
    default:
        return op;
    }
}

// Integer units of `v` at `scale` fraction digits when exact and within 64 bits.
std::optional<std::int64_t> scaledExact(const rt::Decimal& v, int scale)
{
    // A value with more fraction digits than the target can still fit when its normalized form
    // drops to the target scale; if it does not, no integer at this scale equals it and the caller
    // keeps a general comparison.
    if (v.scale() > scale) {
        if (v.normalized().scale() > scale)
            return std::nullopt;
    }
    const rt::Decimal n = v.scale() > scale ? v.normalized() : v;
    rt::Decimal::Mantissa m = n.mantissa();
    // Scales up one digit at a time and checks the bound after each step, so an overflow is caught
    // before it grows further: 3 at scale 0 toward scale 2 gives 30, then 300.
    for (int s = n.scale(); s < scale; ++s) {
        m *= 10;
        if (m > rt::Decimal::Mantissa(INT64_MAX) || m < rt::Decimal::Mantissa(INT64_MIN))
            return std::nullopt;
    }
    // Also covers a mantissa that was already at the target scale and never went through the loop.
    if (m > rt::Decimal::Mantissa(INT64_MAX) || m < rt::Decimal::Mantissa(INT64_MIN))
        return std::nullopt;
    return std::int64_t(m);
}

// Two types are comparable when equal or both numeric; Bool passes here but comparison() refuses
// it separately.
bool comparable(VType a, VType b)
{
    return a == b || (isNumeric(a) && isNumeric(b));
}

} // namespace

ExpressionCompiler::ExpressionCompiler(Expression& e, QStringView text, const ExpressionScope& scope)
    : m_e(e)
    , m_lex(text)
    , m_scope(scope)
{
    // Reads the first token so that every parse function can start by inspecting m_tok.
    advance();
}

int ExpressionCompiler::parseAll()
{
    // Text left after the top-level OR is an error: in a < b < c the second < is left over,
    // because a comparison takes only one operator.
    const int root = parseOr();
    if (root >= 0 && m_tok.kind != Token::End)
        return fail(QStringLiteral("unexpected text"));
    return root;
}

int ExpressionCompiler::fail(const QString& why)
{
    // Only the first message is kept, since later failures follow from it; the position is the
    // current token's offset counted from 1. Returning -1 lets callers write return fail(...).
    if (m_error.isEmpty())
        m_error = why + QStringLiteral(" at position %1").arg(m_tok.pos + 1);
    return -1;
}

bool ExpressionCompiler::isKeyword(QStringView word) const
{
    // Keywords are ordinary identifiers matched without regard to case, so AND, and and And all
    // work.
    return m_tok.kind == Token::Ident && m_tok.text.compare(word, Qt::CaseInsensitive) == 0;
}

int ExpressionCompiler::add(Node n)
{
    // Adding can reallocate the vector, so a Node& taken with at() before this call must not be
    // used after it; callers build the node locally and move it in.
    if (int(m_e.m_nodes.size()) >= Expression::kMaxNodes)
        return fail(QStringLiteral("expression too large"));
    m_e.m_nodes.push_back(std::move(n));
    return int(m_e.m_nodes.size()) - 1;
}

// Replaces node i by its value when every input is constant.
int ExpressionCompiler::fold(int i)
{
    Node& n = at(i);
    // Leaves are what they are; Today() and the page numbers change between evaluations.
    if (n.op == Op::Const || n.op == Op::Column || n.op == Op::Compute || n.op == Op::Today
        || n.op == Op::PageNumber || n.op == Op::PageCount)
        return i;
    // Children are folded before their parent, so an all-constant subtree has already collapsed
    // into Const children by the time its parent is checked.
    if ((n.a >= 0 && at(n.a).op != Op::Const) || (n.b >= 0 && at(n.b).op != Op::Const))
        return i;
    Val v;
    // Row 0 is never read, because a node whose inputs are all constants reaches no column.
    if (!ExpressionEvaluator(m_e, 0).eval(i, 0, v))
        return i; // fails per row as it would have
    Node c;
    c.op = Op::Const;
    c.type = n.type;
    // The result's text may be a view into this node's scratch buffer, which the assignment below
    // replaces, so the text is copied into str and k.s is pointed at that copy.
    c.str = v.s.toString();
    c.k = v;
    c.k.s = c.str;
    c.k.type = n.type;
    // The children stay in the vector unused; their count is bounded by kMaxNodes.
    at(i) = std::move(c);
    // Points the view at str as stored in the vector after the move, so it never refers to the
    // local c.
    at(i).k.s = at(i).str;
    return i;
}

int ExpressionCompiler::depthGuard()
{
    // Each successful guard must be matched by --m_depth on the way out; a failure stops the whole
    // parse, so its count is never unwound.
    if (++m_depth > Expression::kMaxDepth)
        return fail(QStringLiteral("expression nested too deeply"));
    return 0;
}

int ExpressionCompiler::parseOr()
{
    // Parentheses and call arguments both re-enter here, so every nesting level passes at least
    // one guard.
    if (depthGuard() < 0)
        return -1;
    int left = parseAnd();
    // OR binds loosest, then AND, NOT, one comparison, + and -, * and /, and unary minus. The loop
    // is left-associative: a or b or c builds Or(Or(a, b), c).
    while (left >= 0 && isKeyword(u"or")) {
        advance();
        const int right = parseAnd();
        left = logical(Op::Or, left, right);
    }
    --m_depth;
    return left;
}

int ExpressionCompiler::parseAnd()
{
    int left = parseNot();
    while (left >= 0 && isKeyword(u"and")) {
        advance();
        const int right = parseNot();
        left = logical(Op::And, left, right);
    }
    return left;
}

int ExpressionCompiler::logical(Op op, int l, int r)
{
    // A failed right operand has already recorded its error.
    if (r < 0)
        return -1;
    // There is no conversion to true/false: a number or text operand is refused at compile time.
    if (at(l).type != VType::Bool || at(r).type != VType::Bool)
        return fail(QStringLiteral("AND/OR need true/false operands"));
    Node n;
    n.op = op;
    n.type = VType::Bool;
    n.a = l;
    n.b = r;
    return fold(add(std::move(n)));
}

int ExpressionCompiler::parseNot()
{
    if (isKeyword(u"not")) {
        advance();
        if (depthGuard() < 0)
            return -1;
        // Recursion lets NOT repeat (not not x), with each level counted against kMaxDepth.
        const int x = parseNot();
        --m_depth;
        if (x < 0)
            return -1;
        if (at(x).type != VType::Bool)
            return fail(QStringLiteral("NOT needs a true/false operand"));
        Node n;
        n.op = Op::Not;
        n.type = VType::Bool;
        n.a = x;
        return fold(add(std::move(n)));
    }
    return parseComparison();
}

int ExpressionCompiler::parseComparison()
{
    const int left = parseAdditive();
    // Without a comparison operator, the additive expression itself is the result.
    if (left < 0 || m_tok.kind != Token::Cmp)
        return left;
    const CmpOp op = m_tok.cmp;
    advance();
    const int right = parseAdditive();
    if (right < 0)
        return -1;
    return comparison(op, left, right);
}

int ExpressionCompiler::comparison(CmpOp op, int l, int r)
{
    const VType lt = at(l).type, rt = at(r).type;
    // Bool values pass comparable() but are refused here, so true = false does not compile.
    if (!comparable(lt, rt) || lt == VType::Bool)
        return fail(QStringLiteral("the two sides of a comparison are of different types"));
    // column <op> constant (either side) on int64 storage: compare the stored integers.
    if (at(l).op == Op::Const && at(r).op == Op::Column)
        return comparison(mirrored(op), r, l);
    // Only a non-null constant qualifies: a folded constant such as Date('x') can be null and is
    // left to the general node. A Decimal column takes the constant scaled to its size, any other
    // column scale 0. On a Decimal column of size 2, amount > 1.5 stores 150, while qty = 2.5 on a
    // Number column has no exact integer and stays general.
    if (at(l).op == Op::Column && at(r).op == Op::Const && at(l).column->type().isInt64Backed()
        && !at(r).k.null) {
        const ColumnType ct = at(l).column->type();
        std::optional<std::int64_t> k;
        // A Number column against a Real constant takes neither branch and keeps the general
        // comparison.
        if (lt == VType::Number && rt == VType::Number)
            k = scaledExact(at(r).k.dec, ct.kind == ColKind::Decimal ? ct.size : 0);
        else if (lt != VType::Number)
            k = at(r).k.i;
        // The new node reads the column directly, so nodes l and r stay in the vector unused.
        if (k) {
            Node n;
            n.op = Op::CmpColumnInt;
            n.type = VType::Bool;
            n.cmp = op;
            n.column = at(l).column;
            n.constInt = *k;
            return add(std::move(n));
        }
    }
    // Upper/Lower(text) <op> 'constant': fold while comparing.
    if (at(l).op == Op::Const && (at(r).op == Op::Upper || at(r).op == Op::Lower))
        return comparison(mirrored(op), r, l);
    // The Upper or Lower node itself is skipped: the new node's operand is its argument. The
    // evaluator folds each character while comparing it with the constant text, which keeps its
    // own copy in str.
    if ((at(l).op == Op::Upper || at(l).op == Op::Lower) && at(r).op == Op::Const && !at(r).k.null) {
        Node n;
        n.op = Op::CmpFoldText;
        n.type = VType::Bool;
        n.cmp = op;
        n.fold = at(l).op == Op::Upper ? Pattern::Fold::Upper : Pattern::Fold::Lower;
        n.a = at(l).a;
        n.str = at(r).str;
        n.k = at(r).k;
        const int i = add(std::move(n));
        // k.s must view the str now stored in the vector, not the one in the moved-from local.
        if (i >= 0)
            at(i).k.s = at(i).str;
        return i;
    }
    // Everything else compares two evaluated operands; when both are constants, fold() replaces
    // the node with its value.
    Node n;
    n.op = Op::Cmp;
    n.type = VType::Bool;
    n.cmp = op;
    n.a = l;
    n.b = r;
    return fold(add(std::move(n)));
}

int ExpressionCompiler::parseAdditive()
{
    int left = parseMultiplicative();
    // Left-associative: a - b - c is (a - b) - c. Addition and subtraction bind looser than * and
    // /, which parseMultiplicative handles.
    while (left >= 0 && (m_tok.kind == Token::Plus || m_tok.kind == Token::Minus)) {
        const bool plus = m_tok.kind == Token::Plus;
        advance();
        const int right = parseMultiplicative();
        if (right < 0)
            return -1;
        left = arithmetic(plus ? Op::Add : Op::Sub, left, right);
    }
    return left;
}

int ExpressionCompiler::parseMultiplicative()
{
    int left = parseUnary();
    while (left >= 0 && (m_tok.kind == Token::Star || m_tok.kind == Token::Slash)) {
        const Op op = m_tok.kind == Token::Star ? Op::Mul : Op::Div;
        advance();
        const int right = parseUnary();
        if (right < 0)
            return -1;
        left = arithmetic(op, left, right);
    }
    return left;
}

int ExpressionCompiler::arithmetic(Op op, int l, int r)
{
    const VType lt = at(l).type, rt = at(r).type;
    Node n;
    n.a = l;
    n.b = r;
    // + on two texts is concatenation. Any Real operand makes the result Real, and two Numbers
    // stay exact. Other mixes, such as 'a' + 1 or a date plus a number, do not compile.
    if (op == Op::Add && lt == VType::Text && rt == VType::Text) {
        n.op = Op::Concat;
        n.type = VType::Text;
    } else if (isNumeric(lt) && isNumeric(rt)) {
        n.op = op;
        n.type = (lt == VType::Real || rt == VType::Real) ? VType::Real : VType::Number;
    } else {
        return fail(QStringLiteral("arithmetic needs numbers"));
    }
    return fold(add(std::move(n)));
}

int ExpressionCompiler::parseUnary()
{
    // Minus binds tighter than * and /: -a * b is (-a) * b. The lexer gives numbers no sign, so -5
    // becomes Neg(5), which fold() turns into a constant.
    if (m_tok.kind == Token::Minus) {
        advance();
        if (depthGuard() < 0)
            return -1;
        const int x = parseUnary();
        --m_depth;
        if (x < 0)
            return -1;
        if (!isNumeric(at(x).type))
            return fail(QStringLiteral("minus needs a number"));
        Node n;
        n.op = Op::Neg;
        // Negation keeps the operand's type, Number or Real.
        n.type = at(x).type;
        n.a = x;
        return fold(add(std::move(n)));
    }
    return parsePrimary();
}

int ExpressionCompiler::constant(Val v, QString text)
{
    Node n;
    n.op = Op::Const;
    n.type = v.type;
    n.k = v;
    // A text constant owns its characters in str and its value views them. The view is set only
    // once the node sits in the vector, whose storage outlives the local. Number constants pass an
    // empty text.
    n.str = std::move(text);
    const int i = add(std::move(n));
    if (i >= 0)
        at(i).k.s = at(i).str;
    return i;
}

int ExpressionCompiler::parsePrimary()
{
    switch (m_tok.kind) {
    case Token::Number: {
        const auto d = bridge::readDecimal(m_tok.text);
        // readDecimal returning nothing is reported as out of range.
        if (!d)
            return fail(QStringLiteral("number out of range"));
        Val v;
        v.type = VType::Number;
        v.null = false;
        v.dec = *d;
        advance();
        return constant(v, QString());
    }
    case Token::String: {
        Val v;
        v.type = VType::Text;
        v.null = false;
        // The decoded string value is copied out before advance() replaces the current token.
        QString s = m_tok.value;
        advance();
        return constant(v, std::move(s));
    }
    case Token::LParen: {
        // Parentheses only group: they add no node and return the inner root.
        advance();
        const int x = parseOr();
        if (x < 0)
            return -1;
        if (m_tok.kind != Token::RParen)
            return fail(QStringLiteral("missing closing parenthesis"));
        advance();
        return x;
    }
    case Token::Ident: {
        // A keyword where an operand belongs, as in a and or b, is an error rather than a name.
        if (isKeyword(u"and") || isKeyword(u"or") || isKeyword(u"not"))
            return fail(QStringLiteral("operand expected"));
        const QStringView name = m_tok.text;
        // A name followed by ( (spaces allowed) is a function call. Otherwise columns are searched
        // before computed fields, so a column shadows a computed field of the same name.
        if (m_lex.parenFollows())
            return parseCall(name);
        advance();
        const int c = m_scope.columnIndex(name);
        if (c >= 0) {
            Node n;
            n.op = Op::Column;
            n.column = m_scope.columnStore(c);
            n.index = c;
            n.type = traitsOf(n.column->type().kind).expression;
            return add(std::move(n));
        }
        const int k = m_scope.computeIndex(name);
        if (k >= 0) {
            const Expression* e = m_scope.computeExpression(k);
            // The computed field's expression supplies this node's type, so a field without one
            // cannot be referenced.
            if (!e)
                return fail(QStringLiteral("computed field %1 has no valid expression").arg(name));
            Node n;
            n.op = Op::Compute;
            n.index = k;
            n.type = e->type();
            return add(std::move(n));
        }
        return fail(QStringLiteral("unknown name %1").arg(name));
    }
    case Token::Error:
        return fail(QStringLiteral("invalid character or unterminated text"));
    case Token::End:
        return fail(QStringLiteral("unexpected end"));
    default:
        return fail(QStringLiteral("operand expected"));
    }
}

int ExpressionCompiler::parseCall(QStringView name)
{
    // Function names are matched in lower case, so UPPER(x) and upper(x) are the same call.
    const QString fn = name.toString().toLower();
    advance(); // name
    advance(); // "("
    if (depthGuard() < 0)
        return -1;
    std::vector<int> args;
    if (m_tok.kind != Token::RParen) {
        while (true) {
            const int x = parseOr();
            if (x < 0)
                return -1;
            args.push_back(x);
            // A third argument fails at once; no function takes more than two.
            if (args.size() > 2)
                return fail(QStringLiteral("too many arguments"));
            if (m_tok.kind == Token::Comma) {
                advance();
                continue;
            }
            break;
        }
    }
    if (m_tok.kind != Token::RParen)
        return fail(QStringLiteral("missing closing parenthesis"));
    advance();
    // Depth is released only after the closing parenthesis.
    --m_depth;
    const std::size_t argc = args.size();
    auto type = [&](std::size_t i) { return at(args[i]).type; };
    Node n;
    // A missing argument is -1, so a call with fewer arguments is evaluated as a unary or leaf
    // node.
    n.a = argc > 0 ? args[0] : -1;
    n.b = argc > 1 ? args[1] : -1;
    // Each function is accepted only with its own argument count and types; any other combination
    // reaches the final error with the lower-cased name. IsNull takes an operand of any type.
    if (fn == u"isnull" && argc == 1) {
        n.op = Op::IsNull;
        n.type = VType::Bool;
    } else if (fn == u"match" && argc == 2 && type(0) == VType::Text && type(1) == VType::Text) {
        n.type = VType::Bool;
        // A constant pattern is compiled once here, so an invalid one stops compilation. A pattern
        // from data is compiled per row by Match and fails that row's evaluation instead. Clearing
        // b makes the node unary, so the pattern operand is never evaluated.
        if (at(args[1]).op == Op::Const) {
            auto p = std::make_shared<Pattern>(at(args[1]).k.s);
            if (!p->valid())
                return fail(QStringLiteral("invalid pattern: %1").arg(p->error()));
            n.op = Op::MatchConst;
            n.pattern = std::move(p);
            n.b = -1;
            // Match(Upper(x), "P"): fold while matching instead of building Upper(x).
            const Node& inner = at(args[0]);
            if (inner.op == Op::Upper || inner.op == Op::Lower) {
                n.fold = inner.op == Op::Upper ? Pattern::Fold::Upper : Pattern::Fold::Lower;
                n.a = inner.a;
            }
        } else {
            n.op = Op::Match;
        }
    } else if ((fn == u"upper" || fn == u"lower") && argc == 1 && type(0) == VType::Text) {
        n.op = fn == u"upper" ? Op::Upper : Op::Lower;
        n.type = VType::Text;
    } else if (fn == u"string" && (argc == 1 || (argc == 2 && type(1) == VType::Text))
        && type(0) != VType::Bool) {
        // String takes any non-Bool value, with an optional text format as its second argument.
        n.op = argc == 1 ? Op::String1 : Op::String2;
        n.type = VType::Text;
    } else if (fn == u"date" && argc == 1
        && (type(0) == VType::Text || type(0) == VType::DateTime || type(0) == VType::Date)) {
        n.op = Op::DateOf;
        n.type = VType::Date;
    } else if (fn == u"datetime" && argc == 1
        && (type(0) == VType::Text || type(0) == VType::Date || type(0) == VType::DateTime)) {
        n.op = Op::DateTimeOf;
        n.type = VType::DateTime;
    } else if (fn == u"datetime" && argc == 2 && type(0) == VType::Date && type(1) == VType::Time) {
        // Combines a date and a time into one datetime.
        n.op = Op::DateTimeOf2;
        n.type = VType::DateTime;
    } else if (fn == u"today" && argc == 0) {
        // Today, Page and PageCount take no arguments, and fold() never turns them into constants.
        n.op = Op::Today;
        n.type = VType::Date;
    } else if ((fn == u"page" || fn == u"pagecount") && argc == 0) {
        n.op = fn == u"page" ? Op::PageNumber : Op::PageCount;
        n.type = VType::Number;
    } else if (fn == u"time" && argc == 1
        && (type(0) == VType::Text || type(0) == VType::DateTime || type(0) == VType::Time)) {
        n.op = Op::TimeOf;
        n.type = VType::Time;
    } else {
        return fail(QStringLiteral("unknown function or wrong arguments: %1").arg(fn));
    }
    return fold(add(std::move(n)));
}

} // namespace grid
